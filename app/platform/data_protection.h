#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Protects short secrets at rest (tokens, credentials) for the current user.
//
// Windows: DPAPI (CryptProtectData / CryptUnprotectData), bound to the user account.
// Elsewhere: AES-256-GCM (OpenSSL libcrypto) with a random 32-byte key kept in the folder it is
// given (the application's data folder), as "keys/data-protection.key", readable by the user
// only (mode 0600, folder 0700) and created on first use.
//
// The sealed form there is: version byte (0x01) | 12-byte nonce | ciphertext | 16-byte tag.
// unprotect() answers std::nullopt for anything it cannot open: a tampered blob, a blob sealed
// with another key (another user or machine), a truncated or empty blob. Neither call throws.
class DataProtection {
public:
  // Protection whose key (where the platform keeps one in a file) lives under `folder`.
  explicit DataProtection(QString folder);

  // Seals plain (which may be empty). An empty result means protection failed, e.g. the key
  // could not be created or read; callers must then not store the secret.
  QByteArray protect(const QByteArray& plain) const;
  // Opens a blob made by protect(); std::nullopt when it cannot be opened.
  std::optional<QByteArray> unprotect(const QByteArray& sealed) const;

private:
  QString folder_;
};
