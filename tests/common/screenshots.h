#pragma once

// Saves a picture of a widget for a person to look at: under the build folder (MEROVANE_BUILD_DIR,
// set by ctest) in screenshots/<area>/<name>.png; nothing when the variable is unset.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline QString saveScreenshot(QWidget& widget, const QString& area, const QString& name) {
  const QString build = qEnvironmentVariable("MEROVANE_BUILD_DIR");
  if (build.isEmpty()) return QString();
  const QString folder = build + QStringLiteral("/screenshots/") + area;
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  widget.grab().save(path);
  return path;
}
