/*
 * Issues staff credentials, lists the unexpired ones and revokes them, for the owner the local
 * store is scoped to. Both issuing paths build a record, hand it to the publisher and keep it
 * locally only once that succeeds; a local failure after that is logged and the credential is
 * still returned. One-time codes also go into a cache from which the latest can be shown again.
 * Revoking runs the other way round, locally first and then on the backend.
 */
#include "access/staff_credentials_service.h"

#include "access/credential_formats.h"
#include "access/credential_publisher.h"
#include "async/task.h"
#include "base/ids.h"
#include "records/role.h"
#include "store/local_storage_service.h"

#include <QtGlobal>

StaffCredentialsService::StaffCredentialsService(LocalStorageService& store, ProtectedSecrets& secrets,
                                                 CredentialPublisher& publisher)
    : store_(store), publisher_(publisher), otpCache_(store, secrets) {}

void StaffCredentialsService::setOwnerUid(const QString& uid) { store_.setScope(uid); }

QRLoginToken StaffCredentialsService::newRecord(const CredentialRequest& request, const QString& token,
                                                const QString& credentialType, const QString& tokenId) {
  // Without a requested role this may write to the store, as defaultRoleId can create one before
  // anything is published.
  const QString roleId = request.roleId ? *request.roleId : defaultRoleId();
  // One clock reading serves all three times: a validity of 600 seconds puts the expiry exactly
  // 600 seconds after createdAt.
  const DateTime now = DateTime::now();
  // An empty token means the code is not known here; a redacted text derived from the token id
  // takes its place in the record.
  QRLoginToken record =
      QRLoginToken::create(request.email, now.addSeconds(request.validity.count()), 1, request.name,
                           store_.currentOwnerUid().value_or(QString()), request.retailCustomerId, roleId,
                           token.isEmpty() ? QRLoginToken::redactedTokenFor(tokenId) : token, credentialType, tokenId);
  record.createdAt = now;
  record.updatedAt = now;
  return record;
}

Task<QRLoginToken> StaffCredentialsService::generateToken(CredentialRequest request) {
  QRLoginToken record = newRecord(request, CredentialFormats::newQrTokenText(), QStringLiteral("qr"), newId());
  try {
    co_await publisher_.publishQrToken(record);
  } catch (const std::exception&) {
    throw QRTokenGenerationException(
        QStringLiteral("Unable to publish QR token to cloud. Check internet and try again."));
  }
  try {
    store_.upsertQRLoginToken(record);
  } catch (const std::exception& error) {
    // The credential is published and works; only this device's list misses it until a sync.
    qWarning("The issued QR credential could not be kept locally: %s", error.what());
  }
  co_return record;
}

Task<GeneratedOtpCredential> StaffCredentialsService::generateOtp(CredentialRequest request) {
  QRLoginToken record = newRecord(request, QString(), QStringLiteral("otp"), newId());
  QString code;
  try {
    // The code exists only as the publisher's result and travels beside the record, which was
    // built without it.
    code = co_await publisher_.issueOtpCode(record);
  } catch (const std::exception&) {
    throw QRTokenGenerationException(
        QStringLiteral("Unable to publish one-time code to cloud. Check internet and try again."));
  }

  try {
    store_.upsertQRLoginToken(record);
    // Skipped when storing the record throws, which fits loadCachedGeneratedOtp: it needs both the
    // record and the code.
    otpCache_.remember(record.ownerUid, record.tokenId, code, record.expiresAt);
  } catch (const std::exception& error) {
    qWarning("The issued one-time code could not be kept locally: %s", error.what());
  }
  co_return GeneratedOtpCredential{.token = record, .code = code};
}

QString StaffCredentialsService::defaultRoleId() {
  // The first exact, case-sensitive match wins, so a role named "Viewer" is passed over. A role
  // made below is only stored locally by this method.
  for (const Role& role : store_.loadRoles())
    if (role.name == QLatin1String("viewer")) return role.roleId;
  Role viewer = Role::create(QStringLiteral("viewer"), QStringLiteral("Read-only access"));
  viewer.isSystemRole = true;
  store_.upsertRole(viewer);
  return viewer.roleId;
}

std::optional<GeneratedOtpCredential> StaffCredentialsService::loadCachedGeneratedOtp() {
  const QString ownerUid = store_.currentOwnerUid().value_or(QString()).trimmed();
  if (ownerUid.isEmpty()) return std::nullopt;
  const std::optional<QString> tokenId = otpCache_.latestTokenId(ownerUid);
  if (!tokenId) return std::nullopt;
  const std::optional<QRLoginToken> record = store_.getQRLoginTokenById(*tokenId);
  const std::optional<QString> code = otpCache_.code(ownerUid, *tokenId);
  if (record && code && record->credentialType == QLatin1String("otp") && record->isValid())
    return GeneratedOtpCredential{.token = *record, .code = *code};
  // Reached when the record or the code is gone, the type is not "otp", or the record is no longer
  // valid. Dropping the entry keeps a dead code from being looked up again.
  otpCache_.clear(ownerUid, *tokenId);
  return std::nullopt;
}

QList<QRLoginToken> StaffCredentialsService::getActiveTokens() {
  // All credentials are judged against the same instant, and one expiring exactly then is left
  // out.
  const DateTime now = DateTime::now();
  QList<QRLoginToken> active;
  for (const QRLoginToken& token : store_.loadQRLoginTokens())
    if (token.effectiveExpiresAt().isAfter(now)) active.append(token);
  return active;
}

Task<bool> StaffCredentialsService::revokeToken(QString tokenId) {
  std::optional<QRLoginToken> record = store_.getQRLoginTokenById(tokenId);
  if (!record) co_return false;
  const DateTime now = DateTime::now();
  // Both the expiry and the use count are brought to their limit, so a check of either one turns
  // the credential down.
  record->expiresAt = now;
  record->useCount = record->effectiveMaxUses();
  record->maxUses = record->effectiveMaxUses();
  record->updatedAt = now;
  store_.upsertQRLoginToken(*record);
  // Without an owner there is no account to revoke under on the backend; the local change stands,
  // but the answer is false.
  if (record->ownerUid.isEmpty()) co_return false;
  co_return co_await publisher_.revoke(record->ownerUid, record->tokenId);
}
