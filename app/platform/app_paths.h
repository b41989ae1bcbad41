#pragma once

#include <QString>

// Where the application keeps its files. Tests point both folders at temporary directories
// so that no test touches the user's real data.
class AppPaths {
public:
  // The per-user application-support folder (created on first use).
  static QString applicationSupportDirectory();
  // The folder for short-lived files such as downloads.
  static QString temporaryDirectory();

  // Test and tooling hooks: an empty path restores the platform default.
  static void overrideApplicationSupportDirectory(const QString& path);
  static void overrideTemporaryDirectory(const QString& path);
};
