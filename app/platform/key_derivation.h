#pragma once

#include <QByteArray>

// PBKDF2 (RFC 8018) with HMAC-SHA-256 as the pseudo-random function, from the platform's own
// cryptography (OpenSSL's libcrypto, or Windows' CNG). `iterations` and `keyLength` must be at
// least 1; the result is `keyLength` bytes, empty when the platform refused the derivation.
// Safe to call from any thread; slow by design, so never on the UI thread.
QByteArray platformPbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);

// Frees the calling thread's own OpenSSL state (its error queue, random generator). A worker of
// the shared thread pool may live until the process ends, after leak checks have run; calling
// this when its derivation is done leaves nothing behind. The state is made again on next use.
void platformReleaseThreadCryptoState();
