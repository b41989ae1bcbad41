/*
 * Takes a request through the connection check, the key check and the choice of handler by path
 * prefix, and turns exceptions into error replies. The handlers share one database connection,
 * which open must establish before requests are dispatched.
 */
#include "request_handlers.h"

#include "api_error.h"
#include "request_identity.h"

// Members are built in declaration order, so db_ exists before the handlers that take it.
// authLimits is dereferenced here and must be set, although its default is null.
RequestHandlers::RequestHandlers(const Shared& shared)
    : jwtSecret_(shared.jwtSecret),
      catalogue_(db_),
      rest_(db_, catalogue_, shared.jwtSecret),
      auth_(db_, shared.jwtSecret, *shared.authLimits),
      storage_(db_, shared.jwtSecret, shared.dataDirectory) {
  auth_.onSessionEnded(shared.sessionEnded);
}

bool RequestHandlers::open(QString* error) {
  if (!db_.open(error)) return false;
  try {
    auth_.prepare();
  } catch (const PgException& e) {
    *error = QString::fromUtf8(e.error().message);
    return false;
  }
  return true;
}

HttpReply RequestHandlers::dispatch(const HttpRequest& request) {
  try {
    if (!db_.ensureOpen()) throw ApiError(503, "PGRST000", "Database connection lost");
    // Storage is routed before the key check because public object reads carry no key. mid(12)
    // cuts the prefix: "/storage/v1/object/a" becomes "object/a".
    if (request.path.startsWith("/storage/v1/")) return storage_.handle(request, request.path.mid(12));
    requireApiKey(request, jwtSecret_);
    if (request.path.startsWith("/rest/v1/")) return rest_.handle(request, request.path.mid(9));
    if (request.path.startsWith("/auth/v1/")) return auth_.handle(request, request.path.mid(9));
    throw ApiError(404, "PGRST125", "Invalid path specified in request URL", request.path);
  } catch (const ApiError& e) {
    return e.reply();
  } catch (const PgException& e) {
    // The flag is the one RequestTransaction sets for anonymous callers; the caller's identity is
    // not known here.
    return ApiError::fromDatabase(e.error(), false).reply();
  } catch (const std::exception& e) {
    return ApiError(500, "PGRST000", "Internal gateway error", QString::fromUtf8(e.what())).reply();
  }
}
