/*
 * Wraps the Windows calls for data protection, the computer name and key derivation, and returns
 * their results as standard strings. The two DPAPI functions share helpers: inputBlob lends the
 * caller's bytes to Windows, and blobBytes takes over the buffer Windows allocated. Failures come
 * back as an empty string or nullopt.
 */
#ifdef _WIN32

#include "platform/windows_platform.h"

#include <windows.h>
#include <bcrypt.h>    // BCryptDeriveKeyPBKDF2
#include <wincrypt.h>  // DATA_BLOB, CryptProtectData

#include <vector>

namespace {

// Copies the bytes and then frees the buffer, so a blob may be passed here only once and not used
// afterwards.
std::string blobBytes(const DATA_BLOB& blob) {
  std::string out(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
  LocalFree(blob.pbData);
  return out;
}

// The blob points into data without copying, so data must outlive it. Its length field has 32
// bits, which is why callers check the size first.
DATA_BLOB inputBlob(const std::string& data) {
  DATA_BLOB blob;
  blob.cbData = static_cast<DWORD>(data.size());
  blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(data.data()));
  return blob;
}

}  // namespace

std::string windowsProtect(const std::string& plain) {
  if (plain.size() > 0xFFFFFFFFu) return {};
  DATA_BLOB in = inputBlob(plain);
  DATA_BLOB out{};
  // With UI forbidden, the call fails instead of showing a prompt.
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return {};
  }
  return blobBytes(out);
}

std::optional<std::string> windowsUnprotect(const std::string& sealed) {
  if (sealed.empty() || sealed.size() > 0xFFFFFFFFu) return std::nullopt;
  DATA_BLOB in = inputBlob(sealed);
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  return blobBytes(out);
}

std::string windowsComputerName() {
  DWORD length = 0;
  // The first call only reports the needed length, including the closing null; the second sets it
  // to the length without the null. For a 10-character name it is 11, then 10, so the conversion
  // below leaves the null out.
  GetComputerNameExW(ComputerNameDnsFullyQualified, nullptr, &length);
  if (length == 0) return {};
  std::vector<wchar_t> name(length);
  if (!GetComputerNameExW(ComputerNameDnsFullyQualified, name.data(), &length)) return {};
  // Asks for the UTF-8 size first; invalid UTF-16 makes the call fail instead of being replaced.
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name.data(), static_cast<int>(length), nullptr, 0,
                                       nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name.data(), static_cast<int>(length), out.data(), size,
                          nullptr, nullptr) != size) {
    return {};
  }
  return out;
}

std::string windowsPbkdf2HmacSha256(const std::string& password, const std::string& salt, unsigned long long iterations,
                                    std::size_t keyLength) {
  if (password.size() > 0xFFFFFFFFu || salt.size() > 0xFFFFFFFFu || keyLength > 0xFFFFFFFFu) return {};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  // PBKDF2 uses HMAC as its pseudo-random function, so the provider must be opened with the HMAC
  // flag.
  if (!BCRYPT_SUCCESS(
          BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)))
    return {};
  std::string key(keyLength, '\0');
  const NTSTATUS status = BCryptDeriveKeyPBKDF2(
      algorithm, reinterpret_cast<PUCHAR>(const_cast<char*>(password.data())), static_cast<ULONG>(password.size()),
      reinterpret_cast<PUCHAR>(const_cast<char*>(salt.data())), static_cast<ULONG>(salt.size()), iterations,
      reinterpret_cast<PUCHAR>(key.data()), static_cast<ULONG>(key.size()), 0);
  // Closed before the status is examined, so the handle is released on failure too.
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return BCRYPT_SUCCESS(status) ? key : std::string();
}

#endif
