/*
 * Splits the build's version text at the plus sign into version and build number, and joins them
 * again with a dot.
 */
#include "platform/installed_version.h"

#include "base/build_info.h"

QString InstalledVersion::text() { return BuildInfo::versionText(); }

QString InstalledVersion::version() { return text().section(QLatin1Char('+'), 0, 0); }

QString InstalledVersion::buildNumber() {
  const qsizetype plus = text().indexOf(QLatin1Char('+'));
  return plus < 0 ? QString() : text().mid(plus + 1);
}

QString InstalledVersion::numeric() {
  const QString build = buildNumber();
  // Without a build number no trailing dot is added.
  return build.isEmpty() ? version() : version() + QLatin1Char('.') + build;
}
