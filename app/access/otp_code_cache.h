#pragma once

#include "base/date_time.h"

#include <QString>
#include <optional>

class ProtectedSecrets;
class SettingsStore;

// The last one-time code issued on this device, per owner, so it can be shown again while it can
// be claimed. The app setting "otp_plaintext_latest_<owner>" names its token id; the code itself
// is kept only in protected storage under "otp_plaintext_<owner>_<token id>" as
// {"token_id", "code", "expires_at"}. An entry of that name that older versions left in the app
// settings is still read, and is removed with the protected one.
class OtpCodeCache {
public:
  // Both must outlive the cache.
  OtpCodeCache(SettingsStore& settings, ProtectedSecrets& secrets) : settings_(settings), secrets_(secrets) {}

  void remember(const QString& ownerUid, const QString& tokenId, const QString& code,
                const std::optional<DateTime>& expiresAt) const;
  // The token id the owner's latest code belongs to, or none.
  std::optional<QString> latestTokenId(const QString& ownerUid) const;
  // The code kept for the token, or none when there is no readable entry.
  std::optional<QString> code(const QString& ownerUid, const QString& tokenId) const;
  // Removes the token's entry; the latest pointer only while it still names this token.
  void clear(const QString& ownerUid, const QString& tokenId) const;

private:
  SettingsStore& settings_;
  ProtectedSecrets& secrets_;
};
