#include "sync/function_answer.h"

#include <QStringList>

bool isSuccess(const QJsonValue& answer) {
  return answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
}

QString reasonOf(const QJsonObject& answer) {
  const QJsonValue reason = answer.value(QStringLiteral("reason"));
  return reason.isString() ? reason.toString() : QStringLiteral("unknown");
}

bool isSessionRefusal(const QString& reason) {
  static const QStringList reasons{QStringLiteral("invalid_token"),     QStringLiteral("token_revoked"),
                                   QStringLiteral("token_expired"),     QStringLiteral("user_inactive"),
                                   QStringLiteral("not_authenticated"), QStringLiteral("rate_limited")};
  return reasons.contains(reason);
}
