/*
 * Checks how failures from the backend become one kind of error, and how sign-in failures become a
 * code and a message for the user. Answers in several JSON shapes are reduced to status, code,
 * message and details. The second step takes whatever was thrown and chooses by its type, so the
 * type it was thrown as matters as much as its text.
 */
#include "remote/auth_exception.h"
#include "remote/backend_exception.h"

#include <gtest/gtest.h>

namespace {

TEST(BackendException, ReadsTheErrorObjectsOfEachService) {
  // When several keys could supply the code, the descriptive text wins: error_code over the
  // numeric code, and error over statusCode. A body that is empty or not JSON leaves the code
  // empty and gives a message made from the status.
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* code;
    const char* message;
    const char* details;
  } cases[] = {
      {"rest", 409, R"j({"code":"23505","message":"duplicate key","details":"Key (id)=(1)","hint":null})j", "23505",
       "duplicate key", "Key (id)=(1)"},
      {"auth, current form", 400,
       R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})", "invalid_credentials",
       "Invalid login credentials", ""},
      {"auth, older form", 400, R"({"error":"invalid_grant","error_description":"Invalid login credentials"})",
       "invalid_grant", "Invalid login credentials", ""},
      {"storage", 404, R"({"statusCode":"404","error":"not_found","message":"Object not found"})", "not_found",
       "Object not found", ""},
      {"not JSON", 502, "<html>Bad gateway</html>", "", "HTTP status 502", ""},
      {"empty", 500, "", "", "HTTP status 500", ""},
  };
  for (const Case& c : cases) {
    const BackendException error = BackendException::fromAnswer(c.status, c.body);
    EXPECT_EQ(error.status(), c.status) << c.name;
    EXPECT_EQ(error.code(), QString(c.code)) << c.name;
    EXPECT_EQ(error.message(), QString(c.message)) << c.name;
    EXPECT_EQ(error.details(), QString(c.details)) << c.name;
    // Even a 500 or 502 is an answer, so it does not count as a network failure.
    EXPECT_FALSE(error.isNetworkFailure()) << c.name;
  }
}

TEST(BackendException, TellsFailuresWithoutAnAnswer) {
  EXPECT_TRUE(BackendException::networkError("refused").isNetworkFailure());
  EXPECT_TRUE(BackendException::timeout("Request").isNetworkFailure());
  // Something did arrive here, though unreadable, so this is not a network failure either.
  EXPECT_FALSE(BackendException::invalidResponse("garbled").isNetworkFailure());
}

// Taking the error by its deduced type keeps the concrete class in the pointer, which a base-class
// parameter would slice away.
std::exception_ptr thrown(auto error) { return std::make_exception_ptr(error); }

TEST(AuthException, TurnsSignInFailuresIntoWhatTheUserIsShown) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    const char* code;
    // An AuthException keeps its own code. For an AuthApiException, the known text about wrong
    // credentials is reworded and other texts pass through unchanged. A bare BackendException is
    // shown in its full printed form, with status 0 for a failed connection.
    const char* message;
  } cases[] = {
      {"no user", thrown(AuthException::signInFailed()), "sign-in-failed", "Sign in failed. Try again."},
      {"wrong password",
       thrown(AuthApiException(BackendException::fromAnswer(400, R"({"msg":"Invalid login credentials"})"))),
       "invalid-credentials", "Invalid email or password."},
      {"other auth answer",
       thrown(AuthApiException(BackendException::fromAnswer(429, R"({"msg":"Too many requests"})"))), "sign-in-error",
       "Too many requests"},
      {"network", thrown(BackendException::networkError("Connection refused")), "sign-in-error",
       "BackendException(status: 0, code: network-error): Connection refused"},
      {"a later step", thrown(StateError("store closed")), "sign-in-error", "Bad state: store closed"},
  };
  for (const Case& c : cases) {
    const AuthException error = AuthException::fromSignInFailure(c.failure);
    EXPECT_EQ(error.code(), QString(c.code)) << c.name;
    EXPECT_EQ(error.message(), QString(c.message)) << c.name;
  }
  EXPECT_EQ(AuthException("invalid-credentials", "Invalid email or password.").toString(),
            QStringLiteral("AuthException(invalid-credentials): Invalid email or password."));
}

}  // namespace
