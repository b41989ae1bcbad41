/*
 * Makes and checks verifiers for a secret. `createVerifier` draws a salt and `verify` takes the
 * stored one; both pass through `deriveOnWorker`, which packs the inputs into a map and runs
 * `deriveKeyBase64ForCompute` on a worker thread. That function checks the map, decodes the salt
 * and calls the platform's PBKDF2. No state is shared between calls, so several derivations can be
 * under way at once.
 */
#include "access/app_lock_crypto.h"

#include "access/app_lock_settings.h"
#include "async/awaiters.h"
#include "base/errors.h"
#include "platform/key_derivation.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Without the abort flag Qt would skip characters that are not Base64, and a damaged text would
// decode to some other bytes instead of failing.
std::optional<QByteArray> decodeBase64(const QString& text) {
  const QByteArray::FromBase64Result result =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return result.decoded;
}

// A missing entry yields an invalid value whose type differs too, so one test covers both cases.
// Nothing is converted: an iteration count given as the text "1000" is refused.
QVariant jobEntry(const QVariantMap& job, const QString& name, QMetaType::Type type) {
  const QVariant value = job.value(name);
  if (value.typeId() != type) throw ArgumentError(QStringLiteral("%1: missing or not of its kind").arg(name));
  return value;
}

Task<QString> deriveOnWorker(QString secret, QString salt, int iterations) {
  const QVariantMap job{{QStringLiteral("secret"), std::move(secret)},
                        {QStringLiteral("salt"), std::move(salt)},
                        {QStringLiteral("iterations"), iterations},
                        {QStringLiteral("keyBytes"), AppLockCrypto::kKeyBytes}};
  // The map is captured by copy, so the worker uses its own data and touches nothing of the
  // waiting coroutine.
  auto work = [job] {
    // The destructor runs on the worker thread after the key is computed, also when the derivation
    // throws, so the release reaches the thread that did the work.
    struct ThreadStateRelease {
      ~ThreadStateRelease() { platformReleaseThreadCryptoState(); }
    } release;
    return deriveKeyBase64ForCompute(job);
  };
  co_return co_await runOnWorker(std::move(work));
}

}  // namespace

QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength) {
  if (iterations < 1) throw ArgumentError(QStringLiteral("iterations: Must be positive"));
  if (keyLength < 1) throw ArgumentError(QStringLiteral("keyLength: Must be positive"));
  QByteArray key = platformPbkdf2HmacSha256(password, salt, iterations, keyLength);
  // A result of any other length counts as a failure, so an empty or short key can never end up in
  // a verifier.
  if (key.size() != keyLength) throw std::runtime_error("the platform's key derivation failed");
  return key;
}

QString deriveKeyBase64ForCompute(const QVariantMap& job) {
  const QString secret = jobEntry(job, QStringLiteral("secret"), QMetaType::QString).toString();
  const QString saltText = jobEntry(job, QStringLiteral("salt"), QMetaType::QString).toString();
  const int iterations = jobEntry(job, QStringLiteral("iterations"), QMetaType::Int).toInt();
  const int keyBytes = jobEntry(job, QStringLiteral("keyBytes"), QMetaType::Int).toInt();
  const std::optional<QByteArray> salt = decodeBase64(saltText);
  if (!salt) throw ArgumentError(QStringLiteral("salt: not Base64"));
  // A key of 32 bytes becomes 44 Base64 characters, the last one padding.
  return QString::fromLatin1(pbkdf2HmacSha256(secret.toUtf8(), *salt, iterations, keyBytes).toBase64());
}

Task<AppLockVerifier> AppLockCrypto::createVerifier(QString secret, int iterations) {
  AppLockVerifier verifier;
  verifier.salt = QString::fromLatin1(randomBytes().toBase64());
  verifier.kdf = AppLockSettings::kKdf;
  verifier.iterations = iterations;
  // The salt is copied into the job, not moved, because it must stay in the verifier: without it
  // the hash could not be checked again. A count below 1 fails inside the derivation and reaches
  // the caller.
  verifier.hash = co_await deriveOnWorker(std::move(secret), verifier.salt, iterations);
  co_return verifier;
}

Task<bool> AppLockCrypto::verify(AppLockVerifier stored, QString secret) {
  if (stored.iterations <= 0 || stored.hash.trimmed().isEmpty() || stored.salt.trimmed().isEmpty()) co_return false;
  if (stored.kdf != AppLockSettings::kKdf) co_return false;
  // The derived key has `kKeyBytes` bytes whatever is stored, so a stored hash of another length
  // never matches.
  const QString derived = co_await deriveOnWorker(std::move(secret), stored.salt, stored.iterations);
  co_return constantTimeEqualsBase64(derived, stored.hash);
}

bool AppLockCrypto::constantTimeEqualsBase64(const QString& a, const QString& b) {
  const std::optional<QByteArray> left = decodeBase64(a);
  const std::optional<QByteArray> right = decodeBase64(b);
  if (!left || !right) return false;
  // Every byte is looked at whatever the earlier ones were, so the time tells nothing about how
  // much of a guessed key was right.
  const qsizetype length = std::max(left->size(), right->size());
  // The lengths go in first because the loop pads the shorter side with zeros. For the bytes {1,
  // 0} and {1} each padded pair is equal, but 2 ^ 1 = 3 keeps the result from being zero.
  auto difference = static_cast<std::uint64_t>(left->size() ^ right->size());
  for (qsizetype i = 0; i < length; ++i) {
    const auto x = static_cast<unsigned char>(i < left->size() ? left->at(i) : 0);
    const auto y = static_cast<unsigned char>(i < right->size() ? right->at(i) : 0);
    difference |= static_cast<std::uint64_t>(x ^ y);
  }
  return difference == 0;
}

// The alphabet has 32 characters, so each draw is worth 5 bits and a code of 8 characters has 2^40
// possible values.
QString AppLockCrypto::generateRecoveryCode() {
  QString code;
  code.reserve(kRecoveryCodeLength);
  for (int i = 0; i < kRecoveryCodeLength; ++i)
    code.append(kRecoveryAlphabet.at(qsizetype(QRandomGenerator::system()->bounded(int(kRecoveryAlphabet.size())))));
  return code;
}

QByteArray AppLockCrypto::randomBytes() {
  // 32 bytes are 8 words of 4 bytes. `kSaltBytes` must stay a multiple of 4: the division rounds
  // down, and the copy below would otherwise read past the array.
  std::array<quint32, kSaltBytes / sizeof(quint32)> words{};
  QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
  return QByteArray(reinterpret_cast<const char*>(words.data()), kSaltBytes);
}
