#pragma once

// The application's updater, without its dialog: reads the manifest the backend publishes,
// downloads and verifies a release's package, records the version being installed and hands the
// package to the platform's installer. At the next start the flag it left tells whether the update
// arrived. AppUpdateService (ui/update) offers the release in the update dialog.

#include "async/task.h"
#include "remote/downloader.h"
#include "remote/update/update_info.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class InstallerHandOver;

// A QObject so that its waits end with it.
class AppUpdater : public QObject {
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

  AppUpdater(Settings settings, InstallerHandOver& handOver, QObject* parent = nullptr);

  // The version the application was just updated to, once (the flag file is removed); none when
  // no update was installed or the last one did not arrive (previousUpdateFailed()).
  Task<std::optional<QString>> checkUpdateFlag();

  // The update the manifest offers now, before the comparison with the installed version; nothing
  // when there is none or it cannot be read.
  Task<std::optional<UpdateInfo>> loadUpdateInfo();

  // Downloads and verifies the package, leaves the flag file, starts the installer and ends the
  // application. Throws AppError with the user's message on any failure before the hand-over.
  Task<> downloadAndInstall(UpdateInfo info, std::function<void(double)> onProgress,
                            std::function<void(QString)> onStatus);

  bool previousUpdateFailed() const { return previousUpdateFailed_; }
  QString flagFilePath() const;
  const Settings& settings() const { return settings_; }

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
