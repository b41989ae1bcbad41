#include "gateway_server.h"

#include "api_error.h"
#include "gateway_settings.h"
#include "request_identity.h"

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// Bodies of sign-in, sign-up, listings and removals are small.
constexpr qint64 kSmallBody = 64 * kKiB;
// Function calls carry a few texts, except the writes that carry rows. A staff device makes
// its writes with the anonymous key and its session token inside the body, so the functions it
// calls take large bodies from anonymous callers too; the owner's take them from a signed-in
// owner only.
constexpr qint64 kFunctionBody = 1 * kMiB;
constexpr qint64 kRowCarryingFunctionBody = 64 * kMiB;
// An owner's upsert of every row changed since its cursor can be large on a first push.
constexpr qint64 kTableWriteBody = 256 * kMiB;

qint64 functionBodyLimit(const QString& name, const RequestIdentity& caller) {
  static const QStringList staffRowCarrying = {"push_owner_delta", "apply_mutation",
                                               "replace_party_balance_entries_for_qr", "upsert_owner_settings"};
  static const QStringList ownerRowCarrying = {"replace_party_balance_entries", "apply_stock_deltas",
                                               "replace_role_permissions", "replace_user_permission_overrides"};
  if (staffRowCarrying.contains(name)) return kRowCarryingFunctionBody;
  if (ownerRowCarrying.contains(name) && !caller.isAnonymous()) return kRowCarryingFunctionBody;
  return kFunctionBody;
}

// Whom a body's bytes in memory are charged to beside its address: the signed-in user, or a key
// of another role; nobody in particular for the anonymous key.
QString budgetCaller(const RequestIdentity& identity) {
  if (identity.isAnonymous()) return {};
  return identity.subject.isEmpty() ? "role:" + QString::fromUtf8(identity.role) : "user:" + identity.subject;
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
    // The caller's key is checked before any of the body is read.
    if (head.path.startsWith("/rest/v1/rpc/")) {
      const RequestIdentity identity = identityFromRequest(head, jwtSecret_);
      admission.limit = functionBodyLimit(head.path.mid(13), identity);
      admission.caller = budgetCaller(identity);
    } else if (head.path.startsWith("/rest/v1/")) {
      const RequestIdentity identity = identityFromRequest(head, jwtSecret_);
      // Anonymous callers have no table to write to.
      admission.limit = head.method == "POST" && !identity.isAnonymous() ? kTableWriteBody : kSmallBody;
      admission.caller = budgetCaller(identity);
    } else {
      admission.limit = kSmallBody;
    }
  } catch (const ApiError& e) {
    admission.refusal = e.reply();
  }
  return admission;
}
