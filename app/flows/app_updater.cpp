/*
 * Takes an update from the published manifest to the running installer, and at a later start works
 * out whether it arrived. downloadAndInstall clears old packages, fetches and verifies the new
 * one, writes the flag file, starts the installer and quits; checkUpdateFlag reads that flag in a
 * later run and compares its version with the installed one. The flag file and the installer's
 * error log carry the state between the two runs, and previousUpdateFailed_ keeps the verdict for
 * the rest of the current one.
 */
#include "flows/app_updater.h"

#include "async/awaiters.h"
#include "base/errors.h"
#include "flows/update_texts.h"
#include "platform/installer_hand_over.h"
#include "remote/update/update_offer.h"
#include "remote/update/update_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kFlagFileName = QStringLiteral("merovane_update_flag.json");
// Shared by newPackagePath and removeEarlierPackages: a package named without this prefix would
// not be cleaned up.
const QString kPackagePrefix = QStringLiteral("merovane_update_");

// Letters, digits, ".", "-" and "_" of a text that becomes part of a file name; all else is "_".
QString fileNameSafe(QString text) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  return text.replace(unsafe, QStringLiteral("_"));
}

// The package's type, which the desktop's installer goes by, from the address's file name.
QString linuxPackageSuffix(const QString& downloadUrl) {
  // Only the path of the address is looked at, so a query does not end up in the suffix:
  // "/files/app.deb?x=1" gives ".deb".
  const QString suffix = QFileInfo(QUrl(downloadUrl).path()).suffix();
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
  return plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString();
}

std::optional<QJsonObject> readJsonObject(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject()) return std::nullopt;
  return document.object();
}

}  // namespace

// Members are built in the order the class declares them, so settings_ and network_ must stay
// declared above the two downloaders, which read them here. The parameter `settings` has been
// moved from by then, hence settings_.
AppUpdater::AppUpdater(Settings settings, InstallerHandOver& handOver, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      handOver_(handOver),
      manifests_(network_, settings_.manifestTimeout),
      packages_(network_, settings_.downloadIdleTimeout) {}

QString AppUpdater::flagFilePath() const { return settings_.supportFolder + QLatin1Char('/') + kFlagFileName; }

Task<std::optional<QString>> AppUpdater::checkUpdateFlag() {
  const QString path = flagFilePath();
  if (!QFile::exists(path)) co_return std::nullopt;
  const std::optional<QJsonObject> flag = readJsonObject(path);
  // An unreadable flag stays for the next start.
  if (!flag) co_return std::nullopt;
  // Removed before its content is judged, so one update is reported at most once.
  QFile::remove(path);
  const QJsonValue updatedTo = flag->value(QStringLiteral("updated_to"));
  if (!updatedTo.isUndefined() && !updatedTo.isNull() && !updatedTo.isString()) co_return std::nullopt;
  // Comes before the test for a string, so a flag without a version still lets the error log
  // count.
  checkUpdateErrorLog();
  if (!updatedTo.isString()) co_return std::nullopt;
  // With "2.1.0" in the flag and 2.0.0 still installed the comparison is below 0: the update did
  // not arrive. An equal or newer installed version counts as success.
  if (UpdateInfo::compareSemantic(settings_.installedVersion, updatedTo.toString()) < 0) previousUpdateFailed_ = true;
  if (previousUpdateFailed_) co_return std::nullopt;
  co_return updatedTo.toString();
}

// The log's existence alone marks the failure; its text is not read. It is deleted so that the
// next start does not count the same failure again.
void AppUpdater::checkUpdateErrorLog() {
  const QString log = installErrorLogPath(settings_.workFolder);
  if (!QFile::exists(log)) return;
  previousUpdateFailed_ = true;
  QFile::remove(log);
}

Task<std::optional<UpdateInfo>> AppUpdater::loadUpdateInfo() {
  // Without a backend (an offline-only build or run) there is nowhere to ask.
  if (settings_.backendUrl.host().isEmpty()) co_return std::nullopt;
  QUrl manifest = settings_.backendUrl;
  // Appended to the address's own path, so a backend served under "/api" is asked below "/api".
  manifest.setPath(manifest.path() + QStringLiteral("/storage/v1/object/public/releases/version.json"));
  try {
    const QByteArray body = co_await manifests_.fetch(manifest);
    co_return offeredUpdate(body, settings_.backendUrl, settings_.platform);
  } catch (const std::exception&) {
    // No manifest, no answer in time, or not the expected one: nothing is offered.
    co_return std::nullopt;
  }
}

Task<> AppUpdater::downloadAndInstall(UpdateInfo info, std::function<void(double)> onProgress,
                                      std::function<void(QString)> onStatus) {
  onStatus(update_texts::preparing());
  // Must run before the download: the new package's name matches the same pattern and would be
  // deleted with the old ones.
  removeEarlierPackages();
  const QString packagePath = newPackagePath(info);
  UpdatePackageProgress progress{.onProgress = onProgress,
                                 .onReceiving = [onStatus] { onStatus(update_texts::downloading()); }};
  // Built before the await: its arguments are aggregates (see the GCC 12 note in async/task.h).
  Task<> download = downloadVerifiedUpdatePackage(packages_, info, packagePath, std::move(progress));
  co_await std::move(download);

  onStatus(update_texts::installing());
  // Written before the hand-over, so that the record is there once the installer runs. A failed
  // write does not stop the update; only the report at the next start may be lost.
  const bool flagged = writeUpdateFlag(info.version);
  try {
    handOver_.startInstaller(packagePath);
  } catch (...) {
    // No installer started, so the flag is taken back; left in place, it would make the next start
    // report a failed update.
    if (flagged) QFile::remove(flagFilePath());
    QFile::remove(packagePath);
    throw;
  }
  onStatus(update_texts::handedOver());
  co_await delay(settings_.quitDelay, this);
  handOver_.quitApplication();
}

QString AppUpdater::newPackagePath(const UpdateInfo& info) const {
  const bool windows = settings_.platform == UpdatePlatform::Windows;
  // Id128 is the UUID as plain hex digits; twelve of them keep a second attempt at the same
  // version apart from an earlier file that could not be removed.
  const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
  const QString suffix = windows ? QStringLiteral(".msix") : linuxPackageSuffix(info.downloadUrl);
  return settings_.workFolder + QLatin1Char('/') + kPackagePrefix +
         (windows ? QStringLiteral("windows_") : QStringLiteral("linux_")) + fileNameSafe(info.version) +
         QLatin1Char('_') + unique + suffix;
}

// Packages of earlier attempts have served their installer by now; each is large.
void AppUpdater::removeEarlierPackages() const {
  QDir folder(settings_.workFolder);
  // Creates the work folder itself when it is missing, which the download that follows needs.
  folder.mkpath(QStringLiteral("."));
  const QStringList patterns{kPackagePrefix + QLatin1Char('*'), QStringLiteral("update_install_*.ps1")};
  for (const QString& name : folder.entryList(patterns, QDir::Files)) folder.remove(name);
}

bool AppUpdater::writeUpdateFlag(const QString& version) const {
  QDir().mkpath(settings_.supportFolder);
  QFile flag(flagFilePath());
  if (!flag.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray text =
      QJsonDocument(QJsonObject{{QStringLiteral("updated_to"), version}}).toJson(QJsonDocument::Compact);
  // A short write counts as a failure too.
  return flag.write(text) == text.size();
}
