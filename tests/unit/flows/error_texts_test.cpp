// What a screen shows for a caught exception: the refusal's message in the screen's form, a
// plain sentence for every failure on the way, never an exception's own text.

#include "base/errors.h"
#include "remote/auth_exception.h"
#include "remote/backend_exception.h"
#include "flows/error_texts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Wraps an error as if it had been caught, without a throw. The template keeps the concrete type:
// make_exception_ptr stores the type it is given, so a base class parameter here would cut the
// error down to that base.
template <class Error>
std::exception_ptr thrown(Error error) {
  return std::make_exception_ptr(error);
}

// Only the argument and state errors read differently in the two forms, the full one adding a
// prefix. The store error shows its message but not its code 13, and the server's text about a
// relation is replaced by the general sentence.
TEST(ErrorTextsTest, EachKindReadsAsTheUserIsMeantToSeeIt) {
  const ArgumentError argument(QStringLiteral("Name is required"));
  const StateError state(QStringLiteral("Permission denied"));
  const StoreError store(QStringLiteral("The disk is full"), 13);
  const BackendException network = BackendException::networkError(QStringLiteral("Connection refused"));
  const BackendException refused = BackendException::fromAnswer(500, R"({"message":"relation does not exist"})");
  const AuthException credentials(QStringLiteral("invalid-credentials"), QStringLiteral("Invalid email or password."));
  const std::runtime_error unexpected("std::bad_function_call at 0x1234");
  const struct {
    const char* name;
    // A reference, so that the real type survives for userErrorText to tell the kinds apart; a
    // std::exception held by value would lose it.
    const std::exception& error;
    QString messageOnly;
    QString full;
  } cases[] = {
      {"argument", argument, QStringLiteral("Name is required"), QStringLiteral("Invalid argument(s): Name is required")},
      {"state", state, QStringLiteral("Permission denied"), QStringLiteral("Bad state: Permission denied")},
      {"store", store, QStringLiteral("The disk is full"), QStringLiteral("The disk is full")},
      {"no network", network, ErrorTexts::kNoConnection, ErrorTexts::kNoConnection},
      {"server refusal", refused, ErrorTexts::kSomethingWentWrong, ErrorTexts::kSomethingWentWrong},
      {"credentials", credentials, QStringLiteral("Invalid email or password."),
       QStringLiteral("Invalid email or password.")},
      {"unexpected", unexpected, ErrorTexts::kSomethingWentWrong, ErrorTexts::kSomethingWentWrong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(userErrorText(c.error, ErrorForm::messageOnly), c.messageOnly) << c.name;
    EXPECT_EQ(userErrorText(c.error, ErrorForm::full), c.full) << c.name;
    // Checked on the full form because that is the one that puts words before the message.
    EXPECT_FALSE(userErrorText(c.error, ErrorForm::full).contains(QStringLiteral("Exception"))) << c.name;
  }
}

// Failures that say nothing about the password, whether network, bare or wrapped in
// AuthApiException, or local, all ask to try again. An answer from the server is told apart by its
// content: a 400 with an empty body reads as wrong credentials, while a 429 with a msg shows that
// msg.
TEST(ErrorTextsTest, SignInWithoutAServerAsksToTryAgain) {
  const struct {
    const char* name;
    AuthException error;
    QString shown;
  } cases[] = {
      {"no server", AuthException::fromSignInFailure(thrown(BackendException::networkError(QStringLiteral("refused")))),
       QStringLiteral("Unable to sign in. Please try again.")},
      {"no answer from the auth api",
       AuthException::fromSignInFailure(thrown(AuthApiException(BackendException::networkError(QStringLiteral("x"))))),
       QStringLiteral("Unable to sign in. Please try again.")},
      {"a local failure", AuthException::fromSignInFailure(thrown(StateError(QStringLiteral("store closed")))),
       QStringLiteral("Unable to sign in. Please try again.")},
      {"wrong password",
       AuthException::fromSignInFailure(thrown(AuthApiException(BackendException::fromAnswer(400, "{}")))),
       QStringLiteral("Invalid email or password.")},
      {"the server's own word",
       AuthException::fromSignInFailure(
           thrown(AuthApiException(BackendException::fromAnswer(429, R"({"msg":"Too many requests"})")))),
       QStringLiteral("Too many requests")},
      {"no user in the answer", AuthException::signInFailed(), QStringLiteral("Sign in failed. Try again.")},
  };
  for (const auto& c : cases) EXPECT_EQ(signInErrorText(c.error), c.shown) << c.name;
  // An error that never went through AuthException gets the same sentence, and its own text "boom"
  // stays hidden.
  EXPECT_EQ(signInErrorText(std::runtime_error("boom")), QStringLiteral("Unable to sign in. Please try again."));
}

}  // namespace
