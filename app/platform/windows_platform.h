#pragma once

// What the application library asks of Windows itself. Declared for every platform so the
// callers read the same; defined only in windows_platform_win.cpp, which builds on Windows alone.
// Plain standard types keep that file free of Qt, so a cross compiler can check it on its own.

#include <cstddef>
#include <optional>
#include <string>

// DPAPI sealing for the current user (CryptProtectData). Empty on failure.
std::string windowsProtect(const std::string& plain);
// Opens a DPAPI blob of the current user; std::nullopt when it cannot be opened.
std::optional<std::string> windowsUnprotect(const std::string& sealed);
// The computer's fully qualified DNS name as UTF-8; empty when Windows cannot give it.
std::string windowsComputerName();
// PBKDF2 with HMAC-SHA-256 (BCryptDeriveKeyPBKDF2); `keyLength` bytes, empty on failure.
std::string windowsPbkdf2HmacSha256(const std::string& password, const std::string& salt, unsigned long long iterations,
                                    std::size_t keyLength);
