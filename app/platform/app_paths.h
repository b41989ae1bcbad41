#pragma once

#include <QString>

// The platform's folders for the application's files. Only the composition root asks for them;
// everything below it is handed its folder through a constructor, so tests build their own world
// in temporary folders.
class AppPaths {
public:
  // The per-user application-support folder (created on first use).
  static QString applicationSupportDirectory();
  // The folder for short-lived files such as downloads.
  static QString temporaryDirectory();
};
