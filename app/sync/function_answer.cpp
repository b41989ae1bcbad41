#include "sync/function_answer.h"

bool isSuccess(const QJsonValue& answer) {
  return answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
}

QString reasonOf(const QJsonObject& answer) {
  const QJsonValue reason = answer.value(QStringLiteral("reason"));
  return reason.isString() ? reason.toString() : QStringLiteral("unknown");
}
