#pragma once

#include "body_budget.h"
#include "http_message.h"

#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QObject>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class HttpConnection;

// What the service decides from a request's head, before any of its body is read.
struct BodyAdmission {
  std::optional<HttpReply> refusal;  // answered at once; the body is never read
  qint64 limit = 64 * 1024;          // a larger declared body is refused with 413
  QString spoolFile;                 // when set, the body goes to this file instead of memory
  // The verified caller the body's bytes in memory are charged to beside its address: a user
  // or a key of its own; empty for a caller with the anonymous key alone.
  QString caller;
};

// A small HTTP/1.1 server. Each connection reads its request head first and lets the service
// admit or refuse the body from the head alone (size, caller, permission), so that a refused
// or oversized body is never read, and an admitted large body arrives piecewise between other
// connections' requests instead of being gathered whole before anything else is served.
// WebSocket upgrades of accepted paths go to a QWebSocketServer untouched.
//
// What a few clients can hold: bodies in memory count against a budget shared per caller and
// per address (BodyBudget) by the bytes that arrived (a declared length costs nothing until
// its bytes come); a head must arrive within
// kHeadMilliseconds of the connection's turn to send one, and a body may pause at most
// kBodyIdleMilliseconds (408 after either); one address holds at most kConnectionsPerAddress
// connections at once (429 beyond).
class HttpServer : public QObject {
  Q_OBJECT
public:
  // Takes a request's answer; may be called on any thread, once.
  using Done = std::function<void(HttpReply reply)>;

  struct Service {
    std::function<BodyAdmission(const HttpRequest& head)> admit;
    // Serves a complete request, here or elsewhere, and hands its answer to `done`.
    std::function<void(HttpRequest request, Done done)> serve;
    // For an upgrade request: an empty answer accepts it, otherwise the refusal to send.
    std::function<std::optional<HttpReply>(const HttpRequest& head)> admitWebSocket;
  };

  explicit HttpServer(Service service, QObject* parent = nullptr);
  ~HttpServer() override;

  // Answers the port listened on, 0 on failure.
  quint16 listen(const QHostAddress& address, quint16 port);

  bool hasPendingWebSocketConnections() const { return webSockets_.hasPendingConnections(); }
  std::unique_ptr<QWebSocket> nextPendingWebSocketConnection() {
    return std::unique_ptr<QWebSocket>(webSockets_.nextPendingConnection());
  }

signals:
  void newWebSocketConnection();

private:
  friend class HttpConnection;
  void onNewConnection();

  static constexpr int kHeadMilliseconds = 10000;
  static constexpr int kBodyIdleMilliseconds = 10000;
  static constexpr int kConnectionsPerAddress = 64;

  void connectionEnded(HttpConnection* connection, const QString& peer);

  BodyBudget bodyBudget_;
  QHash<QString, int> connectionsByPeer_;
  QSet<HttpConnection*> connections_;

  Service service_;
  QTcpServer tcp_;
  QWebSocketServer webSockets_;
};
