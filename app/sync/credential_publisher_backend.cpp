/*
 * Sends staff credentials to the backend: a token row goes through the table gateway as a push of
 * one, while issuing a code and revoking are function calls whose answers are judged here.
 * Publishing and issuing let a failure reach the caller; revoking turns it into false.
 */
#include "sync/credential_publisher_backend.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/row_codec.h"
#include "sync/table_gateway.h"

#include <QJsonObject>

Task<> BackendCredentialPublisher::publishQrToken(QRLoginToken token) {
  QList<QRLoginToken> records{token};
  co_await tables_.pushQRTokens(std::move(records));
}

Task<QString> BackendCredentialPublisher::issueOtpCode(QRLoginToken token) {
  // The record's own fields, as its row carries them; the backend sets the kind, the use limit
  // and the times itself.
  const QJsonObject row = encodeRow(token);
  QJsonObject params;
  params.insert(QStringLiteral("p_owner_uid"), row.value(QStringLiteral("owner_uid")));
  params.insert(QStringLiteral("p_token_id"), row.value(QStringLiteral("token_id")));
  // The row's "role_id" is sent as "p_role_id". A field the row lacks is left out of the call,
  // since inserting an undefined value into a QJsonObject stores no key.
  for (const char* field : {"role_id", "expires_at", "email", "name", "retail_customer_id"})
    params.insert(QStringLiteral("p_") + QLatin1String(field), row.value(QLatin1String(field)));
  const QJsonValue answer = co_await backend_.rpc(QStringLiteral("issue_otp_code"), std::move(params));
  const QJsonObject reply = answer.toObject();
  const QString code = reply.value(QStringLiteral("code")).toString();
  // An answer that is not an object reads as an empty one and is rejected as "unknown"; so is an
  // "ok" answer without a code or reason.
  if (reply.value(QStringLiteral("ok")) != QJsonValue(true) || code.isEmpty())
    throw StateError(QStringLiteral("issue_otp_code rejected: ") +
                     reply.value(QStringLiteral("reason")).toString(QStringLiteral("unknown")));
  co_return code;
}

Task<bool> BackendCredentialPublisher::revoke(QString ownerUid, QString tokenId) {
  try {
    QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid}, {QStringLiteral("p_token_id"), tokenId}};
    const QJsonValue answer = co_await backend_.rpc(QStringLiteral("revoke_qr_token"), std::move(params));
    co_return answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
  } catch (const std::exception&) {
    // False stands for a refusal and a failed request alike.
    co_return false;
  }
}
