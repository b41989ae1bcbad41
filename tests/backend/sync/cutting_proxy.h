#pragma once

// A loopback proxy in front of the local backend that can fail chosen requests the way a network
// or an overloaded server does: a request whose first line holds `failOn` gets either a 503
// answer or a closed connection. Every other request is passed through unchanged.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class CuttingProxy : public QObject {
public:
  enum class Failure { None, ServerError, DroppedConnection };

  explicit CuttingProxy(const QUrl& upstream);

  QString url() const;
  // Fails every request whose request line contains `requestLinePart` from now on.
  void failRequests(const QByteArray& requestLinePart, Failure failure) {
    failOn_ = requestLinePart;
    failure_ = failure;
  }
  void heal() { failure_ = Failure::None; }
  int failedRequests() const { return failed_; }

private:
  void accept();

  QUrl upstream_;
  QTcpServer server_;
  QByteArray failOn_;
  Failure failure_ = Failure::None;
  int failed_ = 0;
};
