// Which failed pushes count as the backend refusing the rows (held back, the rest goes on) and
// which as a failed attempt (the sync fails and every row stays pending).

#include "remote/backend_exception.h"
#include "sync/push_refusal.h"

#include <gtest/gtest.h>

namespace {

TEST(PushRefusal, OnlyDefiniteAnswersAboutTheDataAreRefusals) {
  const struct {
    const char* name;
    BackendException error;
    bool refusal;
  } cases[] = {
      {"check constraint", BackendException(400, "23514", "violates check constraint"), true},
      {"duplicate key", BackendException(409, "23505", "duplicate key value"), true},
      {"row-level security", BackendException(403, "42501", "new row violates row-level security policy"), true},
      {"expired session", BackendException(401, "PGRST301", "JWT expired"), false},
      {"session error with another status", BackendException(403, "PGRST302", "anonymous access is disabled"), false},
      {"no such table", BackendException(404, "42P01", "relation does not exist"), false},
      {"request time-out", BackendException(408, "", "timeout"), false},
      {"too many requests", BackendException(429, "", "slow down"), false},
      {"server error", BackendException(500, "XX000", "internal error"), false},
      {"unavailable", BackendException(503, "", "HTTP status 503"), false},
      {"no answer", BackendException::networkError("connection refused"), false},
      {"time-out", BackendException::timeout("items"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isBackendRefusal(c.error), c.refusal) << c.name;
  EXPECT_FALSE(isBackendRefusal(std::runtime_error("anything else")));
}

}  // namespace
