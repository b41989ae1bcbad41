/*
 * Turns failed backend calls into one exception type, whichever service answered. fromAnswer picks
 * the error members out of a JSON body, and the other factories give status 0 with a fixed code.
 * Both ways end in the protected constructor, which composes the printable text.
 */
#include "remote/backend_exception.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Status 404 with code "x" and message "gone" gives "BackendException(status: 404, code: x):
// gone"; an empty code drops its part along with the comma.
QString textForm(const QString& typeName, int status, const QString& code, const QString& message) {
  QString text = typeName + QStringLiteral("(status: ") + QString::number(status);
  if (!code.isEmpty()) text += QStringLiteral(", code: ") + code;
  return text + QStringLiteral("): ") + message;
}

// A member as text: error objects give codes both as strings and as numbers.
QString memberText(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble());
  // An absent member, a null, a flag or a nested object counts as no text, so firstMember moves on
  // to its next key.
  return {};
}

// The order of the keys is their priority, and an empty string is passed over like a missing
// member.
QString firstMember(const QJsonObject& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QString text = memberText(object, key);
    if (!text.isEmpty()) return text;
  }
  return {};
}

}  // namespace

BackendException::BackendException(int status, QString code, QString message, QString details, QString hint)
    : BackendException(QStringLiteral("BackendException"), status, std::move(code), std::move(message),
                       std::move(details), std::move(hint)) {}

// The base is initialized before the members, so textForm still sees the code before it is moved
// into code_.
BackendException::BackendException(const QString& typeName, int status, QString code, QString message, QString details,
                                   QString hint)
    : AppError(message, textForm(typeName, status, code, message)),
      status_(status),
      code_(std::move(code)),
      details_(std::move(details)),
      hint_(std::move(hint)) {}

// A body that is not a JSON object, such as a proxy's HTML page, parses to an empty object: the
// message then becomes "HTTP status 502" for status 502, and the code stays empty.
BackendException BackendException::fromAnswer(int status, const QByteArray& body) {
  const QJsonObject object = QJsonDocument::fromJson(body).object();
  // PostgREST: code/message; authentication: error_code/msg or error/error_description;
  // storage: error/message.
  QString message = firstMember(object, {"message", "msg", "error_description", "error"});
  if (message.isEmpty()) message = QStringLiteral("HTTP status ") + QString::number(status);
  // "error" ends both lists: with error_description beside it, it serves as the code only, and
  // alone it gives both code and message.
  QString code = firstMember(object, {"error_code", "code", "error"});
  return BackendException(status, code, message, memberText(object, "details"), memberText(object, "hint"));
}

BackendException BackendException::networkError(const QString& message) {
  return BackendException(0, QStringLiteral("network-error"), message);
}

BackendException BackendException::timeout(const QString& what) {
  return BackendException(0, QStringLiteral("timeout"), what + QStringLiteral(" timed out"));
}

BackendException BackendException::invalidResponse(const QString& what) {
  // The one code that isNetworkFailure() excludes at status 0.
  return BackendException(0, QStringLiteral("invalid-response"), what);
}

AuthApiException::AuthApiException(const BackendException& answer)
    : BackendException(QStringLiteral("AuthApiException"), answer.status(), answer.code(), answer.message(),
                       answer.details(), answer.hint()) {}
