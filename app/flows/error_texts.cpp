/*
 * Chooses the words for a caught exception by testing its dynamic type, with a general sentence
 * for whatever matches no test.
 */
#include "flows/error_texts.h"

#include "base/errors.h"
#include "remote/auth_exception.h"
#include "remote/backend_exception.h"

QString userErrorText(const std::exception& error, ErrorForm form) {
  if (const auto* backend = dynamic_cast<const BackendException*>(&error))
    return backend->isNetworkFailure() ? ErrorTexts::kNoConnection : ErrorTexts::kSomethingWentWrong;
  if (const auto* auth = dynamic_cast<const AuthException*>(&error))
    return auth->hasUserMessage() ? auth->message() : ErrorTexts::kSomethingWentWrong;
  // Only the two refusal kinds have a written form with their kind in front.
  if (dynamic_cast<const ArgumentError*>(&error) || dynamic_cast<const StateError*>(&error)) {
    // The cast relies on both refusal kinds deriving from AppError.
    const auto& refusal = static_cast<const AppError&>(error);
    return form == ErrorForm::full ? refusal.toString() : refusal.message();
  }
  // Must follow the refusal test, which would otherwise never be reached and ErrorForm::full would
  // have no effect.
  if (const auto* app = dynamic_cast<const AppError*>(&error)) return app->message();
  return ErrorTexts::kSomethingWentWrong;
}

// Backend failures get no wording of their own here and read as kUnableToSignIn.
QString signInErrorText(const std::exception& error) {
  if (const auto* auth = dynamic_cast<const AuthException*>(&error))
    if (auth->hasUserMessage()) return auth->message();
  return ErrorTexts::kUnableToSignIn;
}
