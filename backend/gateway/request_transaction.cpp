#include "request_transaction.h"

#include "api_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The request headers as the database reads them: only what the gateway itself vouches for,
// so a client cannot pose as another source by sending forwarding headers of its own.
QByteArray trustedHeadersJson(const RequestIdentity& identity) {
  QJsonObject headers;
  if (!identity.sourceAddress.isEmpty()) headers.insert("x-real-ip", identity.sourceAddress);
  return QJsonDocument(headers).toJson(QJsonDocument::Compact);
}

}  // namespace

RequestTransaction::RequestTransaction(PgConnection& connection, const RequestIdentity& identity)
    : connection_(connection), anonymous_(identity.isAnonymous()) {
  if (!connection_.ensureOpen()) throw ApiError(503, "PGRST000", "Database connection lost");
  requireLiveSession(identity);
  try {
    connection_.exec("BEGIN");
    open_ = true;
    // set_config(..., true) is SET LOCAL: it ends with the transaction.
    connection_.exec(
        "SELECT set_config('role', $1, true), set_config('request.jwt.claims', $2, true),"
        " set_config('request.jwt.claim.sub', $3, true), set_config('request.jwt.claim.role', $1, true),"
        " set_config('request.headers', $4, true)",
        {identity.role, identity.claimsJson, identity.subject.toUtf8(), trustedHeadersJson(identity)});
  } catch (const PgException& e) {
    // The destructor does not run for a throwing constructor: end the transaction here.
    if (open_) rollback();
    throw ApiError::fromDatabase(e.error(), anonymous_);
  }
}

RequestTransaction::~RequestTransaction() { rollback(); }

void RequestTransaction::requireLiveSession(const RequestIdentity& identity) {
  if (identity.sessionId.isEmpty()) return;
  bool live = false;
  try {
    const PgResult found =
        connection_.exec("SELECT 1 FROM auth.sessions WHERE id::text = $1", {identity.sessionId.toUtf8()});
    live = found.rowCount() == 1;
  } catch (const PgException& e) {
    throw ApiError::fromDatabase(e.error(), anonymous_);
  }
  if (!live) throw ApiError(401, "PGRST301", "JWT session has ended", "the session was signed out");
}

void RequestTransaction::rollback() {
  if (!open_) return;
  open_ = false;
  try {
    connection_.exec("ROLLBACK");
  } catch (const PgException&) {
    // The connection is gone; the server has rolled back already.
  }
}

PgResult RequestTransaction::exec(const QByteArray& sql, const PgParams& params) {
  try {
    return connection_.exec(sql, params);
  } catch (const PgException& e) {
    throw ApiError::fromDatabase(e.error(), anonymous_);
  }
}

void RequestTransaction::forEachRow(const QByteArray& sql, const PgParams& params,
                                    const std::function<void(const PgResult& rows, int row)>& onRow) {
  try {
    connection_.forEachRow(sql, params, onRow);
  } catch (const PgException& e) {
    throw ApiError::fromDatabase(e.error(), anonymous_);
  }
}

void RequestTransaction::commit() {
  exec("COMMIT");
  open_ = false;
}
