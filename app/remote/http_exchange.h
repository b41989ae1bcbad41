#pragma once

#include "async/task.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <chrono>
#include <functional>

class QNetworkAccessManager;

// One HTTP request and what to do with its answer.
struct HttpCall {
  QByteArray verb = "GET";
  QNetworkRequest request;
  QByteArray body;
  // The request is aborted when no byte moves in either direction for this long.
  std::chrono::milliseconds idleTimeout{30000};
  // Streaming: set, the body of a successful (2xx) answer goes here chunk by chunk instead of
  // into HttpAnswer::body. Returning false stops the transfer (the call then fails).
  std::function<bool(const QByteArray& chunk)> onData;
  // Bytes received so far and the total (-1 when the server does not say).
  std::function<void(qint64 received, qint64 total)> onProgress;
};

struct HttpAnswer {
  int status = 0;
  QByteArray body;

  bool isSuccess() const { return status >= 200 && status < 300; }
};

// Sends the call and waits for the whole answer. Any HTTP status is returned as it is; a network
// failure or a time-out throws BackendException, a refused chunk throws AppError. Never prints the
// request or the answer.
Task<HttpAnswer> sendHttp(QNetworkAccessManager* manager, HttpCall call, QObject* context = nullptr);
