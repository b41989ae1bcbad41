#pragma once

// The application's updater: reads the manifest the backend publishes, offers a newer release in
// the update dialog, downloads and verifies its package, records the version being installed and
// hands the package to the platform's installer. At the next start the flag it left tells whether
// the update arrived. The composition root owns the one instance.

#include "async/task.h"
#include "remote/downloader.h"
#include "remote/update/update_info.h"
#include "ui/shell/update_check.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class InstallerHandOver;

// A QObject so that its waits end with it.
class AppUpdateService : public QObject, public UpdateCheck {
public:
  struct Settings {
    // The manifest is "/storage/v1/object/public/releases/version.json" under this address.
    QUrl backendUrl = {};
    // Holds the flag file.
    QString supportFolder = {};
    // The user's own folder for downloaded packages (and, on Windows, the install script and its
    // error log).
    QString workFolder = {};
    QString installedVersion = {};
    int installedBuild = 0;
    UpdatePlatform platform = currentUpdatePlatform();
    std::chrono::milliseconds manifestTimeout{std::chrono::seconds(10)};
    // A package download that receives nothing for this long fails and can be tried again.
    std::chrono::milliseconds downloadIdleTimeout{std::chrono::seconds(30)};
    // How long the last status shows before the application ends.
    std::chrono::milliseconds quitDelay{std::chrono::milliseconds(800)};
  };

  AppUpdateService(Settings settings, InstallerHandOver& handOver, QObject* parent = nullptr);

  Task<std::optional<QString>> checkUpdateFlag() override;
  Task<> checkForUpdates(QWidget* context, DialogPresenter& dialogs) override;

  // The update the manifest offers now, before the comparison with the installed version; nothing
  // when there is none or it cannot be read.
  Task<std::optional<UpdateInfo>> loadUpdateInfo();

  // Downloads and verifies the package, leaves the flag file, starts the installer and ends the
  // application. Throws AppError with the user's message on any failure before the hand-over.
  Task<> downloadAndInstall(UpdateInfo info, std::function<void(double)> onProgress,
                            std::function<void(QString)> onStatus);

  bool previousUpdateFailed() const { return previousUpdateFailed_; }
  QString flagFilePath() const;

private:
  QString newPackagePath(const UpdateInfo& info) const;
  void removeEarlierPackages() const;
  bool writeUpdateFlag(const QString& version) const;
  void checkUpdateErrorLog();

  Settings settings_;
  InstallerHandOver& handOver_;
  QNetworkAccessManager network_;
  Downloader manifests_;
  Downloader packages_;
  bool previousUpdateFailed_ = false;
};
