#include "platform/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString& supportOverride() {
  static QString path;
  return path;
}
QString& temporaryOverride() {
  static QString path;
  return path;
}
QString ensured(const QString& path) {
  QDir().mkpath(path);
  return path;
}
}  // namespace

QString AppPaths::applicationSupportDirectory() {
  if (!supportOverride().isEmpty()) return ensured(supportOverride());
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return ensured(base + QStringLiteral("/merovane"));
}

QString AppPaths::temporaryDirectory() {
  if (!temporaryOverride().isEmpty()) return ensured(temporaryOverride());
  return ensured(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

void AppPaths::overrideApplicationSupportDirectory(const QString& path) { supportOverride() = path; }
void AppPaths::overrideTemporaryDirectory(const QString& path) { temporaryOverride() = path; }
