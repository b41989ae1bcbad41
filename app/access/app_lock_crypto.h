#pragma once

// The app lock's verifiers. The PIN or password itself is never stored: a verifier is a key
// derived from it with PBKDF2 over HMAC-SHA-256 (RFC 8018) and a random salt, kept with the
// derivation's name and iteration count so that a verifier made with an older count is still
// checked with the count it was made with. Derivations run on a worker thread (async/awaiters.h),
// one work item each; the UI thread only awaits the answer. Nothing here prints a secret or a key.

#include "async/task.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

struct AppLockVerifier {
  // The 32-byte derived key and the 32-byte salt, standard Base64 with padding.
  QString hash;
  QString salt;
  QString kdf;
  int iterations = 0;
};

class AppLockCrypto {
public:
  // The iteration count of verifiers made now. An offline guess at a short PIN must stay slow,
  // and the backend refuses a new verifier with fewer.
  static constexpr int kNewVerifierIterations = 600000;
  static constexpr int kKeyBytes = 32;
  static constexpr int kSaltBytes = 32;
  static constexpr int kRecoveryCodeLength = 8;
  // The recovery code's characters: capitals without I and O, digits without 0 and 1.
  static inline const QString kRecoveryAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");

  // A verifier of `secret` (as given, not trimmed) with a fresh salt and `iterations`.
  static Task<AppLockVerifier> createVerifier(QString secret, int iterations);
  // Whether `secret` matches the stored verifier, derived with the stored salt and iteration count.
  // False at once, without a derivation, for a count of 0 or less, a blank hash or salt, or a
  // derivation this build does not know. A salt that is not Base64 fails (ArgumentError).
  static Task<bool> verify(AppLockVerifier stored, QString secret);
  // Equal decoded bytes, compared in time that depends only on the lengths; false when either
  // text is not Base64.
  static bool constantTimeEqualsBase64(const QString& a, const QString& b);
  // kRecoveryCodeLength characters of kRecoveryAlphabet, each an independent uniform draw of the
  // system's secure random source.
  static QString generateRecoveryCode();
  // kSaltBytes bytes of the system's secure random source.
  static QByteArray randomBytes();
};

// PBKDF2-HMAC-SHA-256 of the password bytes; an iteration count or key length below 1 fails
// (ArgumentError naming "iterations" or "keyLength").
QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);

// One derivation as the worker runs it. The work item holds exactly "secret" (text, encoded as
// UTF-8), "salt" (Base64 text), "iterations" and "keyBytes" (integers); a missing entry or one of
// another kind fails (ArgumentError). Answers the derived key in Base64.
QString deriveKeyBase64ForCompute(const QVariantMap& job);
