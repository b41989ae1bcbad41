#pragma once

#include <QString>

// Facts fixed when the application is built. They live in one generated source file, so that a
// new version or backend address rebuilds that file alone.
namespace BuildInfo {
// "1.8.7+31": the version and the build number.
QString versionText();
// The hosted backend's address and anonymous key the application talks to.
QString backendUrl();
QString backendAnonKey();
}  // namespace BuildInfo
