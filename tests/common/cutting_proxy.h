#pragma once

// A loopback proxy in front of the local backend that can fail chosen requests the way a network
// or an overloaded server does: a request whose first line holds `failOn` gets a 503 answer, a
// closed connection, or reaches the backend and its answer never comes back (the connection
// stays open and silent). Every other request is passed through unchanged. It can also go offline
// as a whole.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class CuttingProxy : public QObject {
public:
  enum class Failure { None, ServerError, DroppedConnection, LostAnswer };

  explicit CuttingProxy(const QUrl& upstream);

  QString url() const;
  // Fails every request whose request line contains `requestLinePart` from now on.
  void failRequests(const QByteArray& requestLinePart, Failure failure) {
    failOn_ = requestLinePart;
    failure_ = failure;
  }
  // The line goes down: every connection, open or new, is closed at its first byte either way,
  // realtime channels included, until heal().
  void goOffline() { offline_ = true; }
  void heal() {
    failure_ = Failure::None;
    offline_ = false;
  }
  bool isOffline() const { return offline_; }
  int failedRequests() const { return failed_; }
  // Requests received, failed ones included.
  int requests() const { return requests_; }

  // Called after each failed request; for a lost answer, once the backend has answered.
  std::function<void()> onFailure;
  // Called with each request line that is passed on, before the backend sees the request: a
  // test acts there while the client waits for the answer.
  std::function<void(const QByteArray& requestLine)> beforeForwarding;

private:
  void accept();

  QUrl upstream_;
  QTcpServer server_;
  QByteArray failOn_;
  Failure failure_ = Failure::None;
  bool offline_ = false;
  int failed_ = 0;
  int requests_ = 0;
};
