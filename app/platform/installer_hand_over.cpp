/*
 * Starts the platform's installer on an update package and, in a separate call, ends this
 * application. platformInstallerHandOver picks the implementation at compile time, though both
 * classes are compiled everywhere. The Linux one hands over the package path directly, while the
 * Windows one first writes a script and starts PowerShell on it. startInstaller belongs before
 * quitApplication: it throws on failure, while the application is still running.
 */
#include "platform/installer_hand_over.h"

#include "base/errors.h"
#include "platform/installer_commands.h"
#include "platform/process_control.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

void startDetachedOrThrow(const DetachedCommand& command) {
  if (!ProcessControl::startDetached(command.program, command.arguments))
    throw AppError(QStringLiteral("The installer could not be started."));
}

class LinuxInstallerHandOver final : public InstallerHandOver {
public:
  void startInstaller(const QString& packagePath) override { startDetachedOrThrow(linuxInstallerCommand(packagePath)); }
  void quitApplication() override { ProcessControl::exitProcess(0); }
};

class WindowsInstallerHandOver final : public InstallerHandOver {
public:
  explicit WindowsInstallerHandOver(QString workFolder) : workFolder_(std::move(workFolder)) {}

  void startInstaller(const QString& packagePath) override {
    // A fresh name in the user's own folder: no other account can place or swap the script.
    const QString scriptPath =
        QDir::toNativeSeparators(workFolder_ + QStringLiteral("/update_install_") +
                                 QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".ps1"));
    QFile script(scriptPath);
    const QByteArray text = windowsInstallScript(QDir::toNativeSeparators(installErrorLogPath(workFolder_)),
                                                 QDir::toNativeSeparators(packagePath))
                                .toUtf8();
    // NewOnly fails when the name already exists, so an existing file is neither overwritten nor
    // run. A short write or failed flush also throws before anything is started.
    if (!script.open(QIODevice::NewOnly) || script.write(text) != text.size() || !script.flush())
      throw AppError(QStringLiteral("The install script could not be written."));
    // Closed first, so PowerShell does not meet a handle still open for writing.
    script.close();
    startDetachedOrThrow(windowsInstallerCommand(scriptPath));
  }
  void quitApplication() override { ProcessControl::exitProcess(0); }

private:
  QString workFolder_;
};

}  // namespace

std::unique_ptr<InstallerHandOver> platformInstallerHandOver(const QString& workFolder) {
#ifdef _WIN32
  return std::make_unique<WindowsInstallerHandOver>(workFolder);
#else
  Q_UNUSED(workFolder);
  return std::make_unique<LinuxInstallerHandOver>();
#endif
}

QString installErrorLogPath(const QString& workFolder) { return workFolder + QStringLiteral("/update_error.log"); }
