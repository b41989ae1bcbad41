/*
 * Stores each named secret as a sealed file and leaves the sealing and opening to DataProtection.
 * Reading, writing and removing find the same file because pathOf derives it from the name alone.
 */
#include "platform/protected_secrets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

ProtectedSecrets::ProtectedSecrets(QString dataFolder)
    : folder_(QDir(dataFolder).filePath(QStringLiteral("secrets"))), protection_(dataFolder) {}

bool ProtectedSecrets::write(const QString& name, const QString& secret) const {
  const QByteArray sealed = protection_.protect(secret.toUtf8());
  // An empty seal is protect's sign of failure, not a sealed empty secret.
  if (sealed.isEmpty() || !QDir().mkpath(folder_)) {
    remove(name);
    return false;
  }
  // QSaveFile replaces the target only on commit, so a reader does not see a half-written entry.
  QSaveFile file(pathOf(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(sealed) != sealed.size() || !file.commit()) {
    remove(name);
    return false;
  }
  return true;
}

std::optional<QString> ProtectedSecrets::read(const QString& name) const {
  QFile file(pathOf(name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const std::optional<QByteArray> plain = protection_.unprotect(file.readAll());
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

void ProtectedSecrets::remove(const QString& name) const { QFile::remove(pathOf(name)); }

QString ProtectedSecrets::pathOf(const QString& name) const {
  const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QDir(folder_).filePath(QString::fromLatin1(digest) + QStringLiteral(".sealed"));
}
