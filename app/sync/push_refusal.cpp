#include "sync/push_refusal.h"

#include "remote/backend_exception.h"

bool isBackendRefusal(const std::exception& error) {
  const auto* answer = dynamic_cast<const BackendException*>(&error);
  if (!answer) return false;
  const int status = answer->status();
  if (status < 400 || status >= 500) return false;
  // 401: no or expired session; 404: no such table or function (a backend not set up as this
  // build expects); 408 and 429: try again later. PostgREST's PGRST3xx codes are session (JWT)
  // errors, whatever their status.
  if (status == 401 || status == 404 || status == 408 || status == 429) return false;
  return !answer->code().startsWith(QStringLiteral("PGRST3"));
}
