/*
 * Keeps one WebSocket alive by driving it with three timers: the heartbeat, the pause before a
 * reconnect and the limit on a handshake. Each way of losing the connection ends in onDropped(),
 * which may run twice for one loss and is built to bear that. The wanted_ flag decides whether a
 * drop leads to a new attempt. Decoded frames go out through messageReceived, except the answers
 * to heartbeats.
 */
#include "remote/phoenix_socket.h"

#include <array>

namespace {

constexpr std::array<int, 4> kReconnectPausesMs{1000, 2000, 5000, 10000};
// A connection whose handshake has not finished after this long is given up and tried again.
constexpr int kConnectTimeoutMs = 10000;

}  // namespace

PhoenixSocket::PhoenixSocket(QUrl endpoint, std::chrono::milliseconds heartbeatInterval, QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)) {
  heartbeat_.setInterval(heartbeatInterval);
  reconnect_.setSingleShot(true);
  connectTimeout_.setSingleShot(true);
  connectTimeout_.setInterval(kConnectTimeoutMs);
  connect(&heartbeat_, &QTimer::timeout, this, &PhoenixSocket::sendHeartbeat);
  connect(&reconnect_, &QTimer::timeout, this, &PhoenixSocket::connectNow);
  connect(&connectTimeout_, &QTimer::timeout, this, &PhoenixSocket::dropConnection);
  connect(&socket_, &QWebSocket::connected, this, &PhoenixSocket::onConnected);
  connect(&socket_, &QWebSocket::disconnected, this, &PhoenixSocket::onDropped);
  // A failed attempt can end in an error without a disconnected signal. If both come, the second
  // onDropped() finds the reconnect timer active and returns, so the failure is counted once.
  connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
    if (socket_.state() == QAbstractSocket::UnconnectedState) onDropped();
  });
  connect(&socket_, &QWebSocket::textMessageReceived, this, &PhoenixSocket::onFrame);
}

PhoenixSocket::~PhoenixSocket() {
  wanted_ = false;
  // socket_ outlives the timers during member destruction and may still emit signals; cutting them
  // off keeps onDropped() from touching destroyed members.
  socket_.disconnect(this);
}

void PhoenixSocket::open() {
  wanted_ = true;
  if (socket_.state() == QAbstractSocket::UnconnectedState && !reconnect_.isActive()) connectNow();
}

void PhoenixSocket::close() {
  // Must be cleared before the socket closes, or the resulting onDropped() would schedule a
  // reconnect.
  wanted_ = false;
  reconnect_.stop();
  heartbeat_.stop();
  connectTimeout_.stop();
  socket_.close();
}

QString PhoenixSocket::nextRef() { return QString::number(++refCounter_); }

void PhoenixSocket::send(const PhoenixMessage& message) {
  if (isConnected()) socket_.sendTextMessage(QString::fromUtf8(message.encode()));
}

void PhoenixSocket::connectNow() {
  if (!wanted_ || socket_.state() != QAbstractSocket::UnconnectedState) return;
  connectTimeout_.start();
  socket_.open(endpoint_);
}

void PhoenixSocket::onConnected() {
  connectTimeout_.stop();
  failedAttempts_ = 0;
  wasConnected_ = true;
  pendingHeartbeatRef_.clear();
  heartbeat_.start();
  emit connected();
}

void PhoenixSocket::onDropped() {
  connectTimeout_.stop();
  heartbeat_.stop();
  pendingHeartbeatRef_.clear();
  // Failed handshakes stay silent: disconnected() is emitted once, and only for a connection that
  // was up.
  if (wasConnected_) {
    wasConnected_ = false;
    emit disconnected();
  }
  if (!wanted_ || reconnect_.isActive()) return;
  // The index stops at the last entry: failure counts 0, 1, 2 and 3 give 1000, 2000, 5000 and
  // 10000 ms, and a count of 7 still gives 10000.
  const int pause = kReconnectPausesMs[std::min<size_t>(size_t(failedAttempts_), kReconnectPausesMs.size() - 1)];
  ++failedAttempts_;
  reconnect_.start(pause);
}

void PhoenixSocket::dropConnection() {
  socket_.abort();
  onDropped();  // an aborted handshake may end without a disconnected signal
}

void PhoenixSocket::onFrame(const QString& frame) {
  const std::optional<PhoenixMessage> message = PhoenixMessage::decode(frame.toUtf8());
  if (!message) return;  // not a protocol message: nothing to act on
  if (message->topic == QLatin1String("phoenix") && message->isReply() && message->ref == pendingHeartbeatRef_) {
    pendingHeartbeatRef_.clear();
    return;
  }
  emit messageReceived(*message);
}

void PhoenixSocket::sendHeartbeat() {
  if (!isConnected()) return;
  if (!pendingHeartbeatRef_.isEmpty()) {
    // The last heartbeat got no answer: the connection is dead even if the socket has not noticed.
    dropConnection();
    return;
  }
  // Stays set until the matching reply clears it in onFrame(); the next timer tick takes a value
  // still here as a missed answer.
  pendingHeartbeatRef_ = nextRef();
  send(PhoenixMessage{QStringLiteral("phoenix"), QStringLiteral("heartbeat"), QJsonObject(), pendingHeartbeatRef_, {}});
}
