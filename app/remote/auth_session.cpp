/*
 * Converts accounts and sessions between JSON and memory. Token answers and the stored form share
 * their key names, so fromStoredForm() can hand its object to fromTokenAnswer() and both go
 * through the same checks. A missing token or account yields nothing rather than a half-filled
 * session.
 */
#include "remote/auth_session.h"

#include <QJsonDocument>
#include <QTimeZone>

std::optional<BackendUser> BackendUser::fromJson(const QJsonObject& object) {
  const QJsonValue id = object.value(QLatin1String("id"));
  if (!id.isString() || id.toString().isEmpty()) return std::nullopt;
  BackendUser user{id.toString(), std::nullopt};
  const QJsonValue email = object.value(QLatin1String("email"));
  if (email.isString()) user.email = email.toString();
  return user;
}

QJsonObject BackendUser::toJson() const {
  QJsonObject object{{QStringLiteral("id"), id}};
  if (email) object.insert(QStringLiteral("email"), *email);
  return object;
}

std::optional<AuthSession> AuthSession::fromTokenAnswer(const QJsonObject& answer, const QDateTime& now) {
  const QJsonValue access = answer.value(QLatin1String("access_token"));
  const QJsonValue refresh = answer.value(QLatin1String("refresh_token"));
  if (!access.isString() || access.toString().isEmpty() || !refresh.isString() || refresh.toString().isEmpty())
    return std::nullopt;
  // A missing "user" becomes an empty object, which has no id and so yields no account.
  const std::optional<BackendUser> user = BackendUser::fromJson(answer.value(QLatin1String("user")).toObject());
  if (!user) return std::nullopt;

  AuthSession session;
  session.accessToken = access.toString();
  session.refreshToken = refresh.toString();
  session.tokenType = answer.value(QLatin1String("token_type")).toString(QStringLiteral("bearer"));
  session.user = *user;
  const QJsonValue expiresAt = answer.value(QLatin1String("expires_at"));
  const QJsonValue expiresIn = answer.value(QLatin1String("expires_in"));
  // The absolute time wins over the lifetime. With expires_in 3600 alone and `now` at 12:00:00
  // UTC, the session expires at 13:00:00.
  if (expiresAt.isDouble()) session.expiresAt = QDateTime::fromSecsSinceEpoch(qint64(expiresAt.toDouble()), Qt::UTC);
  else if (expiresIn.isDouble()) session.expiresAt = now.toUTC().addSecs(qint64(expiresIn.toDouble()));
  else session.expiresAt = now.toUTC();  // unknown lifetime: renew at the first chance
  return session;
}

QByteArray AuthSession::toStoredForm() const {
  // The expiry is written as an absolute count of seconds, so it stays right however long the
  // session lies stored; fractions of a second are lost.
  const QJsonObject object{
      {QStringLiteral("access_token"), accessToken},
      {QStringLiteral("refresh_token"), refreshToken},
      {QStringLiteral("token_type"), tokenType},
      {QStringLiteral("expires_at"), double(expiresAt.toSecsSinceEpoch())},
      {QStringLiteral("user"), user.toJson()},
  };
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AuthSession> AuthSession::fromStoredForm(const QByteArray& stored) {
  const QJsonDocument document = QJsonDocument::fromJson(stored);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  // Without this test fromTokenAnswer() would fall back to a time counted from now and give an old
  // token a new expiry.
  if (!object.value(QLatin1String("expires_at")).isDouble()) return std::nullopt;
  return fromTokenAnswer(object, QDateTime::currentDateTimeUtc());
}
