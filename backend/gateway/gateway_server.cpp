#include "gateway_server.h"

#include "api_error.h"
#include "gateway_settings.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QMetaEnum>
#include <QTcpSocket>

namespace {

// The peer's address in plain form: an IPv4 client of a dual-stack socket as a.b.c.d.
QString peerText(const QTcpSocket* socket) {
  const QHostAddress peer = socket->peerAddress();
  bool isV4 = false;
  const quint32 v4 = peer.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

HttpRequest toHttpRequest(const QHttpServerRequest& request, const QTcpSocket* socket) {
  HttpRequest r;
  const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
  r.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
  r.path = request.url().path();
  r.query = request.query();
  r.headers = request.headers();
  r.body = request.body();
  r.peerAddress = peerText(socket);
  return r;
}

}  // namespace

GatewayServer::GatewayServer(const GatewaySettings& settings, QObject* parent)
    : QAbstractHttpServer(parent),
      catalogue_(db_),
      rest_(db_, catalogue_, settings.jwtSecret),
      auth_(db_, settings.jwtSecret),
      storage_(db_, settings.jwtSecret, settings.dataDirectory),
      realtime_(db_, catalogue_, settings.jwtSecret) {
  connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &GatewayServer::acceptWebSockets);
}

bool GatewayServer::start(QString* error) {
  if (!db_.open(error)) return false;
  return realtime_.start(error);
}

void GatewayServer::acceptWebSockets() {
  while (hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
    if (!socket) continue;
    if (socket->requestUrl().path() != "/realtime/v1/websocket") {
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated, "unknown WebSocket path");
      socket.release()->deleteLater();
      continue;
    }
    realtime_.accept(std::move(socket));
  }
}

HttpReply GatewayServer::dispatch(const HttpRequest& request) {
  try {
    if (!db_.ensureOpen()) throw ApiError(503, "PGRST000", "Database connection lost");
    if (request.path.startsWith("/rest/v1/")) return rest_.handle(request, request.path.mid(9));
    if (request.path.startsWith("/auth/v1/")) return auth_.handle(request, request.path.mid(9));
    if (request.path.startsWith("/storage/v1/")) return storage_.handle(request, request.path.mid(12));
    throw ApiError(404, "PGRST125", "Invalid path specified in request URL", request.path);
  } catch (const ApiError& e) {
    return e.reply();
  } catch (const PgException& e) {
    return ApiError::fromDatabase(e.error(), false).reply();
  } catch (const std::exception& e) {
    return ApiError(500, "PGRST000", "Internal gateway error", QString::fromUtf8(e.what())).reply();
  }
}

bool GatewayServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // For a WebSocket upgrade, answering true hands the connection to the WebSocket handshake
  // (nothing may be written here); false declines it through missingHandler.
  if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
    return request.url().path() == "/realtime/v1/websocket";
  HttpReply reply = dispatch(toHttpRequest(request, socket));
  QHttpServerResponder responder = makeResponder(request, socket);
  responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
  if (!reply.contentType.isEmpty()) responder.writeHeader("Content-Type", reply.contentType);
  for (const auto& [name, value] : reply.headers) responder.writeHeader(name, value);
  responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
  responder.writeBody("", 0);  // ends the headers
  // Handing the QByteArray itself to the socket queues it without copying large answers.
  socket->write(reply.body);
  return true;
}

// Reached only for WebSocket upgrades of paths other than the realtime one.
void GatewayServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  const HttpReply reply = ApiError(404, "PGRST125", "Invalid path specified in request URL", request.url().path()).reply();
  QHttpServerResponse(reply.contentType, reply.body, QHttpServerResponder::StatusCode::NotFound).write(makeResponder(request, socket));
}
