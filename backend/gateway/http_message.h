#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// A body larger than this is a large one: large bodies share a smaller part of the memory that
// bodies are read into, and of the workers that serve requests, than small ones.
inline constexpr qint64 kLargeBodyBytes = 1024 * 1024;

// A request as the handlers see it, independent of the HTTP server underneath.
struct HttpRequest {
  QByteArray method;  // "GET", "POST", ...
  QString path;       // decoded path, e.g. "/rest/v1/parties"
  QUrlQuery query;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // Set instead of body for requests whose body was written to a file as it arrived (uploads).
  QString bodyFile;
  qint64 contentLength = 0;  // the declared body size
  bool isLarge() const { return contentLength > kLargeBodyBytes; }
  // The TCP peer the request came in from. The gateway is the edge: forwarding headers a
  // client sends (X-Forwarded-For, X-Real-IP) are the client's own claims and never replace it.
  QString peerAddress;

  // Header lookup ignoring case; empty when absent.
  QByteArray header(const QByteArray& name) const {
    for (const auto& h : headers)
      if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
  }
};

struct HttpReply {
  int status = 200;
  QByteArray contentType = "application/json; charset=utf-8";
  QByteArray body;
  // A large body built piecewise (rows written as they arrived): sent after body, part by
  // part, never gathered into one block.
  QList<QByteArray> bodyParts;
  // When set, the body is this file's content, sent piecewise as the peer takes it.
  QString bodyFile;
  QList<QPair<QByteArray, QByteArray>> headers;

  static HttpReply json(int status, QByteArray body) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static HttpReply empty(int status) {
    HttpReply r;
    r.status = status;
    r.contentType.clear();
    return r;
  }
};
