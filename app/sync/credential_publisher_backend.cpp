#include "sync/credential_publisher_backend.h"

#include "remote/backend_client.h"
#include "sync/row_codec.h"
#include "sync/table_gateway.h"

#include <QJsonArray>
#include <QJsonObject>

Task<> BackendCredentialPublisher::publishQrToken(QRLoginToken token) {
  QList<QRLoginToken> records{token};
  co_await tables_.pushQRTokens(std::move(records));
}

Task<> BackendCredentialPublisher::publishOtpToken(QRLoginToken token, QString code) {
  // The code travels only in this row; the backend keeps a digest of it.
  QJsonObject row = encodeRow(token);
  row.insert(QStringLiteral("token"), QJsonValue::Null);
  row.insert(QStringLiteral("otp"), code);
  row.insert(QStringLiteral("credential_type"), QStringLiteral("otp"));
  QJsonArray rows;
  rows.append(row);
  const QString table = QStringLiteral("qr_login_tokens");
  co_await backend_.from(table).upsert(rows, QStringLiteral("token_id"));
}

Task<bool> BackendCredentialPublisher::revoke(QString ownerUid, QString tokenId) {
  try {
    QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid}, {QStringLiteral("p_token_id"), tokenId}};
    const QJsonValue answer = co_await backend_.rpc(QStringLiteral("revoke_qr_token"), std::move(params));
    co_return answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
  } catch (const std::exception&) {
    co_return false;
  }
}
