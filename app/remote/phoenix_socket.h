#pragma once

#include "remote/phoenix_message.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <chrono>

// The WebSocket of the realtime service, speaking the Phoenix protocol: it sends a heartbeat at
// every interval, counts a heartbeat left unanswered until the next one as a dead connection,
// and after any drop connects again with a growing pause (1, 2, 5, then every 10 seconds) until
// close() is called.
class PhoenixSocket : public QObject {
  Q_OBJECT

public:
  PhoenixSocket(QUrl endpoint, std::chrono::milliseconds heartbeatInterval, QObject* parent = nullptr);
  ~PhoenixSocket() override;

  // Connects unless connected or connecting, and keeps the connection up from now on.
  void open();
  // Closes and stops reconnecting.
  void close();
  bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

  QString nextRef();
  // Sends when connected; a message sent while disconnected is dropped (channels join again
  // when the connection is back).
  void send(const PhoenixMessage& message);

signals:
  void connected();
  void disconnected();
  void messageReceived(const PhoenixMessage& message);

private:
  void connectNow();
  void onConnected();
  void onDropped();
  void dropConnection();
  void onFrame(const QString& frame);
  void sendHeartbeat();

  QUrl endpoint_;
  QWebSocket socket_;
  QTimer heartbeat_;
  QTimer reconnect_;
  QTimer connectTimeout_;
  QString pendingHeartbeatRef_;
  quint64 refCounter_ = 0;
  int failedAttempts_ = 0;
  bool wanted_ = false;
  bool wasConnected_ = false;
};
