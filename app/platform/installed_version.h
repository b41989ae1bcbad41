#pragma once

#include <QString>

// The version of this build of the application, as the installer package records it.
class InstalledVersion {
public:
  // "1.8.7+31": the version and the build number.
  static QString text();
  // "1.8.7": the version without the build number.
  static QString version();
  // "31": the build number ("" when the build has none).
  static QString buildNumber();
  // "1.8.7.31": the four-part numeric form of package and file versions.
  static QString numeric();
};
