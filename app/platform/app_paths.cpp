/*
 * Looks up the platform's folders for the application's files and creates them, missing parents
 * included, before handing out their paths.
 */
#include "platform/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString ensured(const QString& path) {
  QDir().mkpath(path);
  return path;
}
}  // namespace

QString AppPaths::applicationSupportDirectory() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Fallback for when Qt names no generic data location.
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return ensured(base + QStringLiteral("/merovane"));
}

QString AppPaths::temporaryDirectory() {
  return ensured(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}
