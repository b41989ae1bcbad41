/*
 * Turns whatever ended a sign-in attempt into one error type with a code, a message and a mark
 * telling whether that message is meant for the user.
 */
#include "remote/auth_exception.h"

#include "remote/backend_exception.h"

AuthException::AuthException(QString code, const QString& message) : AuthException(std::move(code), message, true) {}

// The base is initialized before code_, so the text form is built from the code before the code is
// moved away.
AuthException::AuthException(QString code, const QString& message, bool hasUserMessage)
    : AppError(message, QStringLiteral("AuthException(") + code + QStringLiteral("): ") + message),
      code_(std::move(code)),
      hasUserMessage_(hasUserMessage) {}

AuthException AuthException::signInFailed() {
  return AuthException(QStringLiteral("sign-in-failed"), QStringLiteral("Sign in failed. Try again."));
}

AuthException AuthException::fromSignInFailure(std::exception_ptr failure) {
  try {
    // Rethrowing lets the catch clauses sort the failure by its type; `failure` must hold an
    // exception, as a null pointer cannot be rethrown.
    std::rethrow_exception(failure);
  } catch (const AuthException& error) {
    return error;
  } catch (const AuthApiException& error) {
    if (error.status() == 400)
      return AuthException(QStringLiteral("invalid-credentials"), QStringLiteral("Invalid email or password."));
    // Without an answer (no network, a time-out) the message is only the failure's text.
    return AuthException(QStringLiteral("sign-in-error"), error.message(), !error.isNetworkFailure());
  } catch (const std::exception& error) {
    return AuthException(QStringLiteral("sign-in-error"), errorText(error), false);
  } catch (...) {
    return AuthException(QStringLiteral("sign-in-error"), QStringLiteral("Unknown error"), false);
  }
}
