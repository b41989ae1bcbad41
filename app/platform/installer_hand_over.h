#pragma once

// The last steps of an update: starting the platform's installer on the verified package and
// ending this process so the installer can replace it. Behind an interface so the updater's tests
// record the hand-over instead of installing anything or exiting.

#include <QString>
#include <memory>

class InstallerHandOver {
public:
  virtual ~InstallerHandOver() = default;
  // Starts the installer on the package at `packagePath` without waiting for it. Throws AppError
  // when it cannot be started.
  virtual void startInstaller(const QString& packagePath) = 0;
  // Ends the application.
  virtual void quitApplication() = 0;
};

// The hand-over of the platform this build runs on. `workFolder` is the per-user folder the
// updater works in (the Windows install script and its error log are written there).
std::unique_ptr<InstallerHandOver> platformInstallerHandOver(const QString& workFolder);

// Where the Windows install script reports a failed installation, found by the next start.
QString installErrorLogPath(const QString& workFolder);
