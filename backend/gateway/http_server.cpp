#include "http_server.h"

#include "api_error.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <sys/socket.h>
#include <utility>

namespace {

constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr qint64 kReadChunk = 1024 * 1024;
// The most body bytes read for one connection before other connections have their turn.
constexpr qint64 kReadPerTurn = 4 * kReadChunk;
constexpr qint64 kSendChunk = 256 * 1024;
// A refused body still in flight is read and dropped up to this much, so that the peer sees
// the answer instead of a reset; beyond it the connection is cut.
constexpr qint64 kMaxDiscardBytes = 8 * 1024 * 1024;
constexpr int kDiscardMilliseconds = 5000;

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 409:
      return "Conflict";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 415:
      return "Unsupported Media Type";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// The peer's address in plain form: an IPv4 client of a dual-stack socket as a.b.c.d.
QString peerText(const QTcpSocket* socket) {
  const QHostAddress peer = socket->peerAddress();
  bool isV4 = false;
  const quint32 v4 = peer.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

HttpReply plainError(int status, const QString& message) {
  return ApiError(status, QString::number(status), message).reply();
}

bool isToken(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (const char c : text)
    if (c <= 32 || c >= 127 || QByteArray("()<>@,;:\\\"/[]?={}").contains(c)) return false;
  return true;
}

// Parses "METHOD /target HTTP/1.x" and the header lines; answers the problem when malformed.
QString parseHead(const QByteArray& head, HttpRequest& request, QByteArray& version) {
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> parts = lines.value(0).trimmed().split(' ');
  if (parts.size() != 3 || !isToken(parts[0])) return "malformed request line";
  version = parts[2];
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return "unsupported HTTP version";
  const QByteArray& target = parts[1];
  if (!target.startsWith('/')) return "the request target must be a path";
  const QUrl url = QUrl::fromEncoded("http://gateway" + target);
  if (!url.isValid()) return "malformed request target";
  request.method = parts[0];
  request.path = url.path();
  request.query = QUrlQuery(url);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    if (line.startsWith(' ') || line.startsWith('\t')) return "folded header lines are not accepted";
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.left(colon))) return "malformed header line";
    request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
  }
  return {};
}

}  // namespace

// One client connection: reads a head, asks for admission, reads or streams the body, has the
// request served, sends the answer, and starts over for the next request on the same connection.
class HttpConnection : public QObject {
public:
  HttpConnection(HttpServer* server, QTcpSocket* socket, QString peer)
      : QObject(server), server_(server), socket_(socket), peer_(std::move(peer)) {
    socket_->setParent(this);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &HttpConnection::onDeadline);
    connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::onReadable);
    connect(socket_, &QTcpSocket::bytesWritten, this, &HttpConnection::onWritten);
    connect(socket_, &QTcpSocket::disconnected, this, &HttpConnection::finish);
    deadline_.start(HttpServer::kHeadMilliseconds);
    QTimer::singleShot(0, this, &HttpConnection::onReadable);
  }
  ~HttpConnection() override {
    releaseBudget();
    server_->connectionEnded(this, peer_);
  }

private:
  enum class State { Head, Body, Serving, Sending, Discarding, Closed };

  void onReadable() {
    if (state_ == State::Head) readHead();
    if (state_ == State::Body) readBody();
    if (state_ == State::Discarding) discard();
  }

  // A head that has not arrived in time, or a body that stopped arriving: the connection
  // ends, with 408 when the client had started sending.
  void onDeadline() {
    if (state_ == State::Head && socket_ && socket_->bytesAvailable() == 0) {
      socket_->abort();
      return finish();
    }
    if (state_ == State::Head) return refuse(plainError(408, "The request head did not arrive in time"));
    if (state_ == State::Body) return refuse(plainError(408, "The request body stopped arriving"));
  }

  void readHead() {
    const QByteArray peeked = socket_->peek(kMaxHeadBytes + 4);
    const qsizetype end = peeked.indexOf("\r\n\r\n");
    if (end < 0) {
      if (peeked.size() > kMaxHeadBytes) refuse(plainError(431, "The request head is too large"));
      return;
    }
    deadline_.stop();
    request_ = HttpRequest();
    request_.peerAddress = peer_;
    QByteArray version;
    const QString problem = parseHead(peeked.left(end), request_, version);
    if (!problem.isEmpty()) {
      socket_->skip(end + 4);
      return refuse(plainError(400, problem));
    }
    keepAlive_ = version == "HTTP/1.1" && request_.header("connection").toLower() != "close";

    if (request_.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
      if (const auto refusal = server_->service_.admitWebSocket(request_)) {
        socket_->skip(end + 4);
        return refuse(*refusal);
      }
      // The handshake is read by the WebSocket server from the untouched socket.
      state_ = State::Closed;
      socket_->disconnect(this);
      socket_->setParent(server_);
      server_->webSockets_.handleConnection(socket_);
      socket_ = nullptr;
      deleteLater();
      return;
    }
    socket_->skip(end + 4);

    if (!request_.header("transfer-encoding").isEmpty())
      return refuse(plainError(411, "Send the body with a Content-Length"));
    const QByteArray lengthText = request_.header("content-length");
    bool ok = true;
    qint64 length = 0;
    if (!lengthText.isEmpty()) {
      for (const char c : lengthText) ok = ok && c >= '0' && c <= '9';
      length = ok && lengthText.size() <= 15 ? lengthText.toLongLong(&ok) : -1;
      if (!ok || length < 0) return refuse(plainError(400, "Invalid Content-Length"));
    }
    request_.contentLength = length;

    BodyAdmission admission;
    try {
      admission = server_->service_.admit(request_);
    } catch (const std::exception& e) {
      admission.refusal = plainError(500, QString::fromUtf8(e.what()));
    }
    if (admission.refusal) return refuse(*admission.refusal);
    holder_ = BodyHolder{peer_, admission.caller, request_.isLarge()};
    if (length > admission.limit)
      return refuse(ApiError(413, "PGRST413", "Payload too large",
                             QString("the body may hold at most %1 bytes here").arg(admission.limit))
                        .reply());
    remaining_ = length;
    if (!admission.spoolFile.isEmpty()) {
      spool_ = std::make_unique<QFile>(admission.spoolFile);
      if (!spool_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        spool_.reset();
        return refuse(plainError(500, "the upload cannot be stored"));
      }
      request_.bodyFile = admission.spoolFile;
    } else {
      // The buffer grows as bytes arrive: a declared length alone holds no memory.
      request_.body.reserve(std::min(length, kReadChunk));
    }
    if (request_.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0 && length > 0)
      socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    state_ = State::Body;
    deadline_.start(HttpServer::kBodyIdleMilliseconds);
  }

  void readBody() {
    bool progressed = false;
    qint64 thisTurn = 0;
    while (remaining_ > 0 && socket_->bytesAvailable() > 0 && thisTurn < kReadPerTurn) {
      const qint64 want = std::min({remaining_, kReadChunk, socket_->bytesAvailable()});
      const qint64 got = spool_ ? spoolFromSocket(want) : bufferFromSocket(want);
      if (state_ != State::Body) return;  // refused
      if (got <= 0) break;
      progressed = true;
      remaining_ -= got;
      thisTurn += got;
    }
    if (remaining_ > 0) {
      if (progressed) deadline_.start(HttpServer::kBodyIdleMilliseconds);
      // A fast large body is read a few megabytes at a time, other connections in between.
      if (socket_->bytesAvailable() > 0) QTimer::singleShot(0, this, &HttpConnection::onReadable);
      return;
    }
    deadline_.stop();
    if (spool_) {
      spool_->close();
      spool_.reset();
    }
    serve();
  }

  // Appends up to `want` bytes to the spooled body; answers how many, or refuses the request.
  qint64 spoolFromSocket(qint64 want) {
    const QByteArray chunk = socket_->read(want);
    if (!chunk.isEmpty() && spool_->write(chunk) != chunk.size()) {
      dropSpool();
      refuse(plainError(500, "the upload could not be stored"));
      return -1;
    }
    return chunk.size();
  }

  // Reads up to `want` bytes straight into the body held in memory, whose buffer grows by
  // doubling; answers how many, or refuses the request when the shared budget is spent.
  qint64 bufferFromSocket(qint64 want) {
    // Bodies held in memory share one budget, counted by the bytes that arrived.
    switch (server_->bodyBudget_.take(holder_, want)) {
      case BodyBudget::Verdict::Granted:
        break;
      case BodyBudget::Verdict::CallerShareSpent:
        refuse(plainError(429, "This caller is already sending as much as it may at once; try again shortly"));
        return -1;
      case BodyBudget::Verdict::Busy:
        refuse(plainError(503, "The gateway is busy with other large requests; try again shortly"));
        return -1;
    }
    QByteArray& body = request_.body;
    const qsizetype at = body.size();
    if (at + want > body.capacity())
      body.reserve(std::max<qint64>(at + want, std::min(2 * body.capacity(), at + remaining_)));
    body.resize(at + want);
    const qint64 got = socket_->read(body.data() + at, want);
    body.resize(at + std::max<qint64>(got, 0));
    accounted_ += std::max<qint64>(got, 0);
    server_->bodyBudget_.give(holder_, want - std::max<qint64>(got, 0));
    return got;
  }

  // Hands the request over; its answer comes back on the event loop, to this connection while
  // it lasts. The body's share of the budget is given back with the answer, when its bytes are
  // gone, and a spooled body the service did not take over is removed then.
  void serve() {
    state_ = State::Serving;
    const QPointer<HttpConnection> self(this);
    HttpServer* server = server_;
    const qint64 held = std::exchange(accounted_, 0);
    const BodyHolder holder = holder_;
    const QString bodyFile = request_.bodyFile;
    HttpRequest request = std::exchange(request_, HttpRequest());
    auto done = [self, server, held, holder, bodyFile](HttpReply reply) {
      QMetaObject::invokeMethod(
          server,
          [self, server, held, holder, bodyFile, reply = std::move(reply)] {
            server->bodyBudget_.give(holder, held);
            if (!bodyFile.isEmpty()) QFile::remove(bodyFile);
            if (self && self->state_ == State::Serving) self->send(reply, self->keepAlive_);
          },
          Qt::QueuedConnection);
    };
    try {
      server_->service_.serve(std::move(request), std::move(done));
    } catch (const std::exception& e) {
      send(plainError(500, QString::fromUtf8(e.what())), false);
    }
  }

  // Answers without reading the body; the connection ends afterwards.
  void refuse(const HttpReply& reply) {
    deadline_.stop();
    dropSpool();
    releaseBudget();
    send(reply, false);
  }

  void send(const HttpReply& reply, bool keepOpen) {
    keepOpen_ = keepOpen;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    qint64 length = reply.body.size();
    for (const QByteArray& part : reply.bodyParts) length += part.size();
    if (!reply.bodyFile.isEmpty()) {
      download_ = std::make_unique<QFile>(reply.bodyFile);
      if (!download_->open(QIODevice::ReadOnly)) {
        download_.reset();
        return send(plainError(404, "Object not found"), keepOpen);
      }
      length = download_->size();
    }
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    // Clients take the declared type as it is, never a type guessed from the bytes.
    head += "X-Content-Type-Options: nosniff\r\n";
    head += keepOpen ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket_->write(head);
    // Handing the QByteArray itself to the socket queues it without copying large answers.
    if (!reply.body.isEmpty()) socket_->write(reply.body);
    for (const QByteArray& part : reply.bodyParts) socket_->write(part);
    state_ = State::Sending;
    onWritten();
  }

  void onWritten() {
    if (state_ != State::Sending || !socket_) return;
    while (download_ && socket_->bytesToWrite() < 4 * kSendChunk) {
      const QByteArray chunk = download_->read(kSendChunk);
      if (chunk.isEmpty()) {
        download_.reset();
        break;
      }
      socket_->write(chunk);
    }
    if (download_ || socket_->bytesToWrite() > 0) return;
    if (keepOpen_) {
      state_ = State::Head;
      deadline_.start(HttpServer::kHeadMilliseconds);
      if (socket_->bytesAvailable() > 0) QTimer::singleShot(0, this, &HttpConnection::onReadable);
      return;
    }
    // Nothing more will be sent: end our side, and drop what the peer still sends for a while,
    // so that it reads the answer rather than a reset.
    socket_->flush();
    ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
    state_ = State::Discarding;
    QTimer::singleShot(kDiscardMilliseconds, this, [this] {
      if (socket_) socket_->abort();
    });
    discard();
  }

  void discard() {
    while (socket_ && socket_->bytesAvailable() > 0) {
      const QByteArray dropped = socket_->read(kReadChunk);
      discarded_ += dropped.size();
      if (dropped.isEmpty() || discarded_ > kMaxDiscardBytes) {
        socket_->abort();
        return;
      }
    }
  }

  void releaseBudget() {
    server_->bodyBudget_.give(holder_, std::exchange(accounted_, 0));
  }

  void dropSpool() {
    if (!spool_) return;
    spool_->close();
    spool_->remove();
    spool_.reset();
    request_.bodyFile.clear();
  }

  void finish() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    deadline_.stop();
    dropSpool();
    releaseBudget();
    if (!request_.bodyFile.isEmpty()) QFile::remove(request_.bodyFile);
    deleteLater();
  }

  HttpServer* server_;
  QTcpSocket* socket_;
  const QString peer_;
  QTimer deadline_;  // the head's or the body's, as the state says
  State state_ = State::Head;
  HttpRequest request_;
  qint64 remaining_ = 0;
  qint64 discarded_ = 0;
  qint64 accounted_ = 0;  // this request's share of the in-memory body budget
  BodyHolder holder_;     // whom that share is charged to
  bool keepAlive_ = true;
  bool keepOpen_ = true;
  std::unique_ptr<QFile> spool_;
  std::unique_ptr<QFile> download_;
};

HttpServer::HttpServer(Service service, QObject* parent)
    : QObject(parent), service_(std::move(service)), webSockets_("merovane-gateway", QWebSocketServer::NonSecureMode) {
  connect(&tcp_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
  connect(&webSockets_, &QWebSocketServer::newConnection, this, &HttpServer::newWebSocketConnection);
}

HttpServer::~HttpServer() {
  // Connections report their end to this server, so they go while it is whole.
  const QSet<HttpConnection*> open = std::exchange(connections_, {});
  qDeleteAll(open);
}

quint16 HttpServer::listen(const QHostAddress& address, quint16 port) {
  if (!tcp_.listen(address, port)) return 0;
  return tcp_.serverPort();
}

void HttpServer::onNewConnection() {
  while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
    const QString peer = peerText(socket);
    int& count = connectionsByPeer_[peer];
    if (count >= kConnectionsPerAddress) {
      // Answered at once and closed; nothing of the request is read.
      const HttpReply reply = plainError(429, "Too many connections from this address");
      socket->write("HTTP/1.1 429 Too Many Requests\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: " +
                    QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
      socket->disconnectFromHost();
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QTimer::singleShot(kDiscardMilliseconds, socket, &QTcpSocket::abort);
      if (count == 0) connectionsByPeer_.remove(peer);
      continue;
    }
    ++count;
    connections_.insert(new HttpConnection(this, socket, peer));
  }
}

void HttpServer::connectionEnded(HttpConnection* connection, const QString& peer) {
  connections_.remove(connection);
  const auto it = connectionsByPeer_.find(peer);
  if (it == connectionsByPeer_.end()) return;
  if (--*it <= 0) connectionsByPeer_.erase(it);
}
