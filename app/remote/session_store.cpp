/*
 * Saves a session by serialising, sealing and then replacing the file, and loads it by the reverse
 * path.
 */
#include "remote/session_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Reads path_, not the moved-from parameter, and so relies on path_ being declared before
// protection_.
SessionStore::SessionStore(QString path) : path_(std::move(path)), protection_(QFileInfo(path_).absolutePath()) {}

std::optional<AuthSession> SessionStore::load() const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const std::optional<QByteArray> plain = protection_.unprotect(file.readAll());
  if (!plain) return std::nullopt;
  return AuthSession::fromStoredForm(*plain);
}

bool SessionStore::save(const AuthSession& session) const {
  const QByteArray sealed = protection_.protect(session.toStoredForm());
  if (sealed.isEmpty()) {
    clear();
    return false;
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Access is narrowed before any content is written.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(sealed);
  // An earlier write error makes commit() fail, which leaves the previous file in place.
  return file.commit();
}

void SessionStore::clear() const { QFile::remove(path_); }
