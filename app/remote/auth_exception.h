#pragma once

#include "base/errors.h"

#include <QString>
#include <exception>

// The one error of an owner sign-in: a code ("sign-in-failed", "invalid-credentials" or
// "sign-in-error") and the message the sign-in screen shows.
// Text form: "AuthException(" + code + "): " + message.
class AuthException : public AppError {
public:
  AuthException(QString code, const QString& message);

  const QString& code() const { return code_; }
  // The message is the sign-in's own word to the user (the backend's answer to the credentials,
  // or a refusal of this class), not the text of some other failure on the way (no network, a
  // local error): screens show it only then.
  bool hasUserMessage() const { return hasUserMessage_; }

  // The answer carried no user.
  static AuthException signInFailed();
  // Turns whatever a sign-in attempt threw into the sign-in error the user is shown:
  // an AuthException passes unchanged; an authentication API error with HTTP status 400 means
  // a wrong e-mail or password; any other authentication API error keeps its own message; any
  // other error keeps its text form.
  static AuthException fromSignInFailure(std::exception_ptr failure);

private:
  AuthException(QString code, const QString& message, bool hasUserMessage);

  QString code_;
  bool hasUserMessage_ = true;
};
