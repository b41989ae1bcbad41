#pragma once

#include "platform/data_protection.h"
#include "remote/auth_session.h"

#include <QString>
#include <optional>

// Keeps the signed-in session between runs in one file, sealed with DataProtection so its tokens
// are never at rest in clear; the protection's key is kept in the file's folder. A file that
// cannot be opened (another user's key, tampered, truncated) counts as no session.
class SessionStore {
public:
  explicit SessionStore(QString path);

  std::optional<AuthSession> load() const;
  // Writes the session; when it cannot be sealed, nothing is written and any older file goes,
  // so no stale or clear session is left. Returns whether the session is stored.
  bool save(const AuthSession& session) const;
  void clear() const;

  const QString& path() const { return path_; }

private:
  QString path_;
  DataProtection protection_;
};
