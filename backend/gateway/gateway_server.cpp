#include "gateway_server.h"

#include "api_error.h"
#include "gateway_settings.h"
#include "request_identity.h"

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// Bodies of sign-in, sign-up, listings and removals are small.
constexpr qint64 kSmallBody = 64 * kKiB;
// Function calls carry a few texts, except the staff writes that carry rows of a delta.
constexpr qint64 kFunctionBody = 1 * kMiB;
constexpr qint64 kRowCarryingFunctionBody = 64 * kMiB;
// An owner's upsert of every row changed since its cursor can be large on a first push.
constexpr qint64 kTableWriteBody = 256 * kMiB;

qint64 functionBodyLimit(const QString& name) {
  static const QStringList rowCarrying = {"push_owner_delta",
                                          "apply_mutation",
                                          "replace_party_balance_entries",
                                          "replace_party_balance_entries_for_qr",
                                          "upsert_owner_settings",
                                          "apply_stock_deltas",
                                          "replace_role_permissions",
                                          "replace_user_permission_overrides"};
  return rowCarrying.contains(name) ? kRowCarryingFunctionBody : kFunctionBody;
}

}  // namespace

GatewayServer::GatewayServer(const GatewaySettings& settings, QObject* parent)
    : QObject(parent),
      jwtSecret_(settings.jwtSecret),
      dataDirectory_(settings.dataDirectory),
      catalogue_(db_),
      storage_(db_, settings.jwtSecret, settings.dataDirectory),
      realtime_(db_, catalogue_, settings.jwtSecret),
      http_(HttpServer::Service{
          [this](const HttpRequest& head) { return admit(head); },
          [this](HttpRequest request, HttpServer::Done done) { workers_.post(std::move(request), std::move(done)); },
          [this](const HttpRequest& head) { return admitWebSocket(head); }}) {
  connect(&http_, &HttpServer::newWebSocketConnection, this, &GatewayServer::acceptWebSockets);
}

bool GatewayServer::start(QString* error) {
  if (!db_.open(error)) return false;
  RequestHandlers::Shared shared{jwtSecret_, dataDirectory_, &authLimits_, {}};
  // A session that ends at sign-out ends its realtime channels too, before its answer leaves
  // (both reach the event loop in this order).
  shared.sessionEnded = [this](const QString& sessionId) {
    QMetaObject::invokeMethod(
        this, [this, sessionId] { realtime_.endSession(sessionId); }, Qt::QueuedConnection);
  };
  if (!workers_.start(kRequestWorkers, shared, error)) return false;
  return realtime_.start(error);
}

void GatewayServer::acceptWebSockets() {
  while (http_.hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = http_.nextPendingWebSocketConnection();
    if (socket) realtime_.accept(std::move(socket));
  }
}

std::optional<HttpReply> GatewayServer::admitWebSocket(const HttpRequest& head) {
  if (head.path != "/realtime/v1/websocket")
    return ApiError(404, "PGRST125", "Invalid path specified in request URL", head.path).reply();
  try {
    requireApiKey(head, jwtSecret_);
  } catch (const ApiError& e) {
    return e.reply();
  }
  return std::nullopt;
}

BodyAdmission GatewayServer::admit(const HttpRequest& head) {
  BodyAdmission admission;
  try {
    if (head.path.startsWith("/storage/v1/")) return storage_.admit(head, head.path.mid(12));
    requireApiKey(head, jwtSecret_);
    if (head.path.startsWith("/rest/v1/rpc/")) {
      identityFromRequest(head, jwtSecret_);
      admission.limit = functionBodyLimit(head.path.mid(13));
    } else if (head.path.startsWith("/rest/v1/")) {
      const RequestIdentity identity = identityFromRequest(head, jwtSecret_);
      // Anonymous callers have no table to write to.
      admission.limit = head.method == "POST" && !identity.isAnonymous() ? kTableWriteBody : kSmallBody;
    } else {
      admission.limit = kSmallBody;
    }
  } catch (const ApiError& e) {
    admission.refusal = e.reply();
  }
  return admission;
}
