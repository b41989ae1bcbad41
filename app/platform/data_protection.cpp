/*
 * Seals short secrets and opens them again, through the Windows helpers on Windows and with
 * AES-256-GCM from OpenSSL elsewhere. In the OpenSSL branch both directions get their key from
 * userKey, which reads the key file and, only when sealing, creates a missing one. Each blob
 * carries its own nonce and tag, so the key file is the only state that must survive between
 * protect and unprotect. Failures come back as an empty array or nullopt.
 */
#include "platform/data_protection.h"

DataProtection::DataProtection(QString folder) : folder_(std::move(folder)) {}

#ifdef _WIN32

#include "platform/windows_platform.h"

QByteArray DataProtection::protect(const QByteArray& plain) const {
  const std::string sealed = windowsProtect(plain.toStdString());
  // The size is passed explicitly because sealed bytes may contain zeros, which would end a plain
  // C string early.
  return QByteArray(sealed.data(), qsizetype(sealed.size()));
}

std::optional<QByteArray> DataProtection::unprotect(const QByteArray& sealed) const {
  const std::optional<std::string> plain = windowsUnprotect(sealed.toStdString());
  // nullopt keeps a failed opening distinct from a secret that is really empty.
  if (!plain) return std::nullopt;
  return QByteArray(plain->data(), qsizetype(plain->size()));
}

#else

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFormatVersion = 0x01;
constexpr int kKeyLength = 32;
constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;
// Offset of the ciphertext: 1 + 12 = 13. An empty secret therefore seals to 13 + 16 = 29 bytes,
// the shortest blob unprotect accepts.
constexpr int kHeaderLength = 1 + kNonceLength;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The deleter frees the context on every early return. A failed allocation leaves the pointer
// null, so callers test it before use.
CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }
// data() detaches a shared QByteArray, so writing through this pointer cannot change another copy.
// The pointer holds only until the array is resized.
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

QString keyDirectory(const QString& folder) { return folder + QStringLiteral("/keys"); }
QString keyFilePath(const QString& folder) { return keyDirectory(folder) + QStringLiteral("/data-protection.key"); }

// write() may take fewer bytes than it was offered, so the loop continues from the offset reached
// so far.
bool writeAll(int fd, const QByteArray& data) {
  qsizetype written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

// Writes a fresh key to a private temporary file and publishes it under `path` in one step, so a
// reader never sees a half-written key. With `replace` false an existing key file wins the race.
bool publishNewKey(const QString& path, bool replace) {
  QByteArray key(kKeyLength, '\0');
  if (RAND_bytes(bytes(key), kKeyLength) != 1) return false;

  // mkstemp fills in the six X characters in place, hence the writable array. The temporary file
  // sits beside the target because rename and link cannot cross file systems.
  QByteArray temporary = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(temporary.data());  // created with mode 0600
  if (fd < 0) return false;
  // The key is synced before it gets its final name, so a crash should not leave that name on a
  // file without its contents.
  const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, key) && ::fsync(fd) == 0;
  ::close(fd);

  const QByteArray target = QFile::encodeName(path);
  bool published = false;
  if (written) {
    if (replace) {
      published = ::rename(temporary.constData(), target.constData()) == 0;
    } else {
      // link never overwrites. EEXIST counts as success because userKey then reads the file back,
      // so the process that lost the race uses the winner's key.
      published = ::link(temporary.constData(), target.constData()) == 0 || errno == EEXIST;
    }
  }
  ::unlink(temporary.constData());  // no-op after a successful rename
  return published;
}

// Reads the key file; a file of the wrong size is no key at all.
std::optional<QByteArray> readKey(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // O_NOFOLLOW refuses a symbolic link as the key file itself.
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<QByteArray> key;
  // The checks use the open descriptor, so they describe the file that is read below even if the
  // path is renamed meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == kKeyLength) {
    // Keep the key private even when something widened the file's mode.
    if ((info.st_mode & 0077) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
    QByteArray buffer(kKeyLength, '\0');
    qsizetype got = 0;
    while (got < kKeyLength) {
      const ssize_t n = ::read(fd, buffer.data() + got, size_t(kKeyLength - got));
      if (n < 0 && errno == EINTR) continue;
      // Zero means the file ended early; got then stays below 32 and no key is returned.
      if (n <= 0) break;
      got += n;
    }
    if (got == kKeyLength) key = buffer;
  }
  ::close(fd);
  return key;
}

// The user's key kept under `folder`, created on first use. With `create` false a missing key
// stays missing (opening a blob never needs a new key).
std::optional<QByteArray> userKey(const QString& folder, bool create) {
  const QString directory = keyDirectory(folder);
  const QString path = keyFilePath(folder);
  if (std::optional<QByteArray> key = readKey(path)) return key;
  if (!create) return std::nullopt;

  QDir().mkpath(directory);
  QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A key file that exists but cannot be a key (wrong size) opens nothing; replace it.
  const bool brokenKeyPresent = QFileInfo::exists(path);
  if (!publishNewKey(path, brokenKeyPresent)) return std::nullopt;
  // Read back instead of returning the generated bytes: the file may hold another process's key,
  // and that is the one later calls will find.
  return readKey(path);
}

}  // namespace

QByteArray DataProtection::protect(const QByteArray& plain) const {
  const std::optional<QByteArray> key = userKey(folder_, true);
  if (!key) return {};

  // GCM ciphertext is as long as the plain text, so the blob is sized once and pointers into it
  // stay valid. A 5-byte secret gives 13 + 5 + 16 = 34 bytes, with the ciphertext at offset 13 and
  // the tag at 18.
  QByteArray sealed(kHeaderLength + plain.size() + kTagLength, '\0');
  sealed[0] = kFormatVersion;
  unsigned char* nonce = bytes(sealed) + 1;
  // The nonce is drawn straight into the blob, anew for each call, because GCM loses its
  // protection when a nonce repeats under the same key.
  if (RAND_bytes(nonce, kNonceLength) != 1) return {};

  CipherContext context = newContext();
  int length = 0;
  // The cipher is set first without key or nonce, since the nonce length belongs to the chosen
  // cipher; the second init supplies both. An update with a null output adds authenticated data
  // without producing ciphertext.
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLength, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(*key), nonce) != 1 ||
      // The version byte is authenticated so a blob cannot be passed off as another format.
      EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(sealed), 1) != 1) {
    return {};
  }
  unsigned char* cipherText = bytes(sealed) + kHeaderLength;
  if (!plain.isEmpty() && EVP_EncryptUpdate(context.get(), cipherText, &length, bytes(plain), int(plain.size())) != 1) {
    return {};
  }
  // Final adds no bytes in GCM but completes the tag, which can be fetched only afterwards.
  if (EVP_EncryptFinal_ex(context.get(), cipherText + plain.size(), &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, cipherText + plain.size()) != 1) {
    return {};
  }
  return sealed;
}

std::optional<QByteArray> DataProtection::unprotect(const QByteArray& sealed) const {
  // The length is tested first, so an empty blob is never indexed.
  if (sealed.size() < kHeaderLength + kTagLength || sealed[0] != kFormatVersion) return std::nullopt;
  // OpenSSL takes lengths as int; this check keeps the cast below from overflowing.
  if (sealed.size() - kHeaderLength - kTagLength > std::numeric_limits<int>::max()) return std::nullopt;
  const std::optional<QByteArray> key = userKey(folder_, false);
  if (!key) return std::nullopt;

  const int cipherLength = int(sealed.size() - kHeaderLength - kTagLength);
  const unsigned char* nonce = bytes(sealed) + 1;
  const unsigned char* cipherText = bytes(sealed) + kHeaderLength;
  // A copy, because the control call that sets the tag takes a non-const pointer and sealed is
  // const.
  QByteArray tag = sealed.right(kTagLength);
  QByteArray plain(cipherLength, '\0');

  CipherContext context = newContext();
  int length = 0;
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLength, nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(*key), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(sealed), 1) != 1) {
    return std::nullopt;
  }
  // The bytes in plain are not yet authenticated here and must not be returned until the final
  // step has accepted the tag.
  if (cipherLength > 0 && EVP_DecryptUpdate(context.get(), bytes(plain), &length, cipherText, cipherLength) != 1) {
    return std::nullopt;
  }
  // The expected tag must be set before the final call, which compares it with the computed one.
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, bytes(tag)) != 1 ||
      EVP_DecryptFinal_ex(context.get(), bytes(plain) + cipherLength, &length) != 1) {
    return std::nullopt;  // wrong key, or the blob was changed
  }
  return plain;
}

#endif
