#pragma once

// Saves a picture of a widget for a person to look at: under the build folder (MEROVANE_BUILD_DIR,
// set by ctest) in screenshots/<area>/<name>.png (a journey's storyboard: storyboards/<journey>/);
// nothing when the variable is unset. Answers the picture's path.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline QString saveBuildPicture(QWidget& widget, const QString& kind, const QString& area, const QString& name) {
  const QString build = qEnvironmentVariable("MEROVANE_BUILD_DIR");
  if (build.isEmpty()) return QString();
  const QString folder = build + QLatin1Char('/') + kind + QLatin1Char('/') + area;
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  widget.grab().save(path);
  return path;
}

inline QString saveScreenshot(QWidget& widget, const QString& area, const QString& name) {
  return saveBuildPicture(widget, QStringLiteral("screenshots"), area, name);
}
