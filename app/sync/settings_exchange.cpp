/*
 * Moves one settings row between this device and the backend, taking one of two routes by
 * auth_.isQRUser(): a QR session calls a database function with its token, any other session works
 * on the table itself. Both push routes send the same row from SettingsRow::settingsToMap. pushDue
 * and applyDue decide from their arguments alone and touch neither the backend nor the session.
 */
#include "sync/settings_exchange.h"

#include "access/auth_service.h"
#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/function_answer.h"

#include <QJsonArray>

namespace {

const QString kOwnerUid = QStringLiteral("owner_uid");

}  // namespace

Task<> SettingsExchange::pushSettings(QString ownerUid, UserSettingsValues values) {
  const QJsonObject row = SettingsRow::settingsToMap(ownerUid, values, DateTime::now().toUtc());
  if (!auth_.isQRUser()) {
    QJsonArray rows{row};
    TableRequest request = client_.from(QStringLiteral("user_settings"));
    // The owner's uid is the conflict key, so a repeated push replaces the owner's row instead of
    // adding a second one.
    co_await request.upsert(rows, kOwnerUid);
    co_return;
  }
  const QString name = QStringLiteral("upsert_owner_settings");
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                     {QStringLiteral("p_actor_user_id"), auth_.tokenUserId().value_or(QString())},
                     {QStringLiteral("p_token"), auth_.qrToken().value_or(QString())},
                     {QStringLiteral("p_settings"), row}};
  const QJsonValue answer = co_await client_.rpc(name, std::move(params));
  if (isSuccess(answer)) co_return;
  const QString reason = answer.isObject() ? reasonOf(answer.toObject()) : QStringLiteral("invalid_payload");
  throw StateError(name + QStringLiteral(" rejected: ") + reason);
}

Task<std::optional<QJsonObject>> SettingsExchange::pullSettings(QString ownerUid) {
  if (!auth_.isQRUser()) {
    TableRequest request = client_.from(QStringLiteral("user_settings"));
    request.eq(kOwnerUid, ownerUid).limit(1);
    const QJsonArray rows = co_await request.select();
    if (rows.isEmpty() || !rows.first().isObject()) co_return std::nullopt;
    co_return rows.first().toObject();
  }
  const QString name = QStringLiteral("pull_owner_settings");
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                     {QStringLiteral("p_token"), auth_.qrToken().value_or(QString())},
                     {QStringLiteral("p_token_user_id"), auth_.tokenUserId().value_or(QString())}};
  const QJsonValue answer = co_await client_.rpc(name, std::move(params));
  // Checked before isSuccess so that reasonOf below gets an object. A push treats the same answer
  // as a rejection, since it must know that its row was taken.
  if (!answer.isObject()) co_return std::nullopt;
  if (!isSuccess(answer)) throw StateError(name + QStringLiteral(" rejected: ") + reasonOf(answer.toObject()));
  const QJsonValue settings = answer.toObject().value(QStringLiteral("settings"));
  if (!settings.isObject()) co_return std::nullopt;
  co_return settings.toObject();
}

bool SettingsExchange::pushDue(const std::optional<DateTime>& localChangedAt, const DateTime& since) {
  return localChangedAt && since < *localChangedAt;
}

bool SettingsExchange::applyDue(const QJsonObject& row, const QString& pulledFrom, bool localChangeUnsent) {
  if (localChangeUnsent) return false;
  const QJsonValue order = row.value(QStringLiteral("change_xid"));
  if (pulledFrom.isEmpty() || !order.isDouble()) return true;
  bool parsed = false;
  // Compared as numbers, because as text "1000" would sort before "999". With a cursor of 999, a
  // row at 999 or 1000 is applied and one at 998 is not; a cursor that is no number lets the row
  // through.
  const qint64 from = pulledFrom.toLongLong(&parsed);
  return !parsed || order.toInteger() >= from;
}
