#pragma once

#include "http_message.h"
#include "pg_connection.h"

#include <QJsonObject>
#include <exception>

// An answer refusing a REST or function call, in the hosted service's error shape
// {"code","message","details","hint"}. Thrown by parsers and handlers, turned into a reply
// at the edge.
class ApiError : public std::exception {
public:
  ApiError(int status, QString code, QString message, QString details = {}, QString hint = {})
      : status_(status),
        code_(std::move(code)),
        message_(std::move(message)),
        details_(std::move(details)),
        hint_(std::move(hint)) {}

  // The HTTP status the hosted service gives a database error, by SQLSTATE.
  static ApiError fromDatabase(const PgError& error, bool anonymousCaller);

  int status() const { return status_; }
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return "ApiError"; }
  HttpReply reply() const;

private:
  int status_;
  QString code_;
  QString message_;
  QString details_;
  QString hint_;
};

// Error bodies of the auth and storage services have shapes of their own; they are built
// as plain replies with this helper.
HttpReply jsonReply(int status, const QJsonObject& body);
