/*
 * Derives a key from a password with PBKDF2, using the Windows helper or OpenSSL as chosen at
 * compile time.
 */
#include "platform/key_derivation.h"

#ifdef _WIN32

#include "platform/windows_platform.h"

QByteArray platformPbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength) {
  const std::string key =
      windowsPbkdf2HmacSha256(password.toStdString(), salt.toStdString(), static_cast<unsigned long long>(iterations),
                              static_cast<std::size_t>(keyLength));
  return QByteArray(key.data(), qsizetype(key.size()));
}

// The Windows derivation uses no OpenSSL thread state, so there is nothing to free.
void platformReleaseThreadCryptoState() {}

#else

#include <openssl/crypto.h>
#include <openssl/evp.h>

QByteArray platformPbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength) {
  QByteArray key(keyLength, '\0');
  const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                   iterations, EVP_sha256(), keyLength, reinterpret_cast<unsigned char*>(key.data()));
  // The buffer was filled with zeros up front, so on failure it is dropped rather than returned as
  // if it were a key.
  return ok == 1 ? key : QByteArray();
}

void platformReleaseThreadCryptoState() { OPENSSL_thread_stop(); }

#endif
