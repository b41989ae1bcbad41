/*
 * Keeps an owner's latest one-time code in two places: the app settings name the token, protected
 * storage holds the code. A reader gets the id from latestTokenId() and passes it to code().
 * remember() moves the pointer but leaves the entries of earlier tokens until clear() is called
 * for them.
 */
#include "access/otp_code_cache.h"

#include "platform/protected_secrets.h"
#include "store/settings_store.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString latestKey(const QString& ownerUid) { return QStringLiteral("otp_plaintext_latest_") + ownerUid.trimmed(); }

// Both ids are trimmed, so owner " u1 " and token "t9" give "otp_plaintext_u1_t9" for writing,
// reading and removing alike.
QString entryKey(const QString& ownerUid, const QString& tokenId) {
  return QStringLiteral("otp_plaintext_") + ownerUid.trimmed() + '_' + tokenId.trimmed();
}

}  // namespace

void OtpCodeCache::remember(const QString& ownerUid, const QString& tokenId, const QString& code,
                            const std::optional<DateTime>& expiresAt) const {
  if (ownerUid.trimmed().isEmpty()) return;
  settings_.saveAppSetting(latestKey(ownerUid), tokenId.trimmed());
  // code() does not read the expiry, so judging whether the code still counts is left to the
  // caller.
  const QJsonObject entry{
      {QStringLiteral("token_id"), tokenId.trimmed()},
      {QStringLiteral("code"), code},
      {QStringLiteral("expires_at"), expiresAt ? expiresAt->toLocal().toIso8601String() : QString()}};
  secrets_.write(entryKey(ownerUid, tokenId), QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
}

std::optional<QString> OtpCodeCache::latestTokenId(const QString& ownerUid) const {
  const std::optional<QString> tokenId = settings_.loadAppSetting(latestKey(ownerUid));
  if (!tokenId || tokenId->trimmed().isEmpty()) return std::nullopt;
  return tokenId->trimmed();
}

std::optional<QString> OtpCodeCache::code(const QString& ownerUid, const QString& tokenId) const {
  std::optional<QString> entry = secrets_.read(entryKey(ownerUid, tokenId));
  // Asked only when protected storage has no entry; a blank entry there does not lead here.
  if (!entry) entry = settings_.loadAppSetting(entryKey(ownerUid, tokenId));
  if (!entry || entry->trimmed().isEmpty()) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(entry->toUtf8());
  const QJsonValue member = document.object().value(QStringLiteral("code"));
  // Text that does not parse yields an empty object, whose missing "code" would pass the member
  // test; isObject() is what rejects it.
  if (!document.isObject() || !(member.isString() || member.isUndefined() || member.isNull())) return std::nullopt;
  const QString text = member.toString().trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

void OtpCodeCache::clear(const QString& ownerUid, const QString& tokenId) const {
  secrets_.remove(entryKey(ownerUid, tokenId));
  settings_.removeAppSetting(entryKey(ownerUid, tokenId));
  if (latestTokenId(ownerUid) == tokenId.trimmed()) settings_.removeAppSetting(latestKey(ownerUid));
}
