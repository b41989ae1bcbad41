#pragma once

#include "base/errors.h"

#include <QByteArray>
#include <QString>

// An answer of the hosted backend that is not a success, or a request that never got an answer.
//
// `status` is the HTTP status, or 0 when no answer arrived (see `code`: "network-error",
// "timeout", "invalid-response"). `code`, `details` and `hint` come from the backend's error
// object where it gives them (PostgREST: code/message/details/hint; authentication and storage
// use other member names, read by fromAnswer). The message never holds a request or answer body
// beyond the backend's own error text, so printing the error prints no token.
class BackendException : public AppError {
public:
  BackendException(int status, QString code, QString message, QString details = {}, QString hint = {});

  // Builds the error of an HTTP answer with a non-success status from its body.
  static BackendException fromAnswer(int status, const QByteArray& body);

  static BackendException networkError(const QString& message);
  static BackendException timeout(const QString& what);
  static BackendException invalidResponse(const QString& what);

  int status() const { return status_; }
  const QString& code() const { return code_; }
  const QString& details() const { return details_; }
  const QString& hint() const { return hint_; }
  // No answer arrived (network failure or time-out).
  bool isNetworkFailure() const { return status_ == 0 && code_ != QLatin1String("invalid-response"); }

protected:
  BackendException(const QString& typeName, int status, QString code, QString message, QString details, QString hint);

private:
  int status_;
  QString code_;
  QString details_;
  QString hint_;
};

// An error answered by the backend's authentication endpoints (sign-up, sign-in, refresh, user,
// sign-out). Kept apart from other backend errors because sign-in failures are told to the user
// by HTTP status.
class AuthApiException : public BackendException {
public:
  explicit AuthApiException(const BackendException& answer);
};
