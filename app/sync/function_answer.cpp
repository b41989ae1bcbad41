/*
 * Judges the answers of database functions and sorts refusal reasons by exact text.
 */
#include "sync/function_answer.h"

#include <QStringList>

bool isSuccess(const QJsonValue& answer) {
  // The comparison is typed: "ok" sent as 1 or as the text "true" is no success.
  return answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
}

QString reasonOf(const QJsonObject& answer) {
  const QJsonValue reason = answer.value(QStringLiteral("reason"));
  return reason.isString() ? reason.toString() : QStringLiteral("unknown");
}

bool endsStaffSession(const QString& reason) {
  static const QStringList reasons{QStringLiteral("invalid_token"), QStringLiteral("token_revoked"),
                                   QStringLiteral("token_expired"), QStringLiteral("user_inactive")};
  return reasons.contains(reason);
}

void throwRefusal(const QString& message, const QString& reason) {
  // The specific error is still a StateError, so a handler for it must come before one for
  // StateError.
  if (endsStaffSession(reason)) throw StaffSessionEndedError(message, reason);
  throw StateError(message);
}

bool isSessionRefusal(const QString& reason) {
  static const QStringList reasons{QStringLiteral("not_authenticated"), QStringLiteral("rate_limited")};
  // "token_expired" counts here and as an ended session, "rate_limited" only here.
  return endsStaffSession(reason) || reasons.contains(reason);
}
