// The updater against the local backend, which publishes the manifest and the packages from a
// releases folder of the test's own: a verified package reaches the installer hand-over, a damaged
// one is refused and nothing of it stays, a missing or malformed manifest offers nothing, a stalled
// download can be tried again, and the start after a failed installation warns instead of offering.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "common/scripted_dialogs.h"
#include "platform/installer_hand_over.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/update/app_update_service.h"
#include "ui/update/update_dialog.h"
#include "flows/update_texts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QFile>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Published at the backend's start; the tests replace its files as they go.
QTemporaryDir& releases() {
  // One folder for the whole program, made on the first call, so the backend is given the same
  // path each time.
  static QTemporaryDir dir;
  return dir;
}

// A backend that did not start is reported as a failure on each call but is still returned, so the
// requests that follow fail as well.
const LocalBackend& backend() {
  const LocalBackend& running = LocalBackend::shared({QStringLiteral("--releases-dir"), releases().path()});
  if (!running.isRunning()) ADD_FAILURE() << "local backend: " << running.error.toStdString();
  return running;
}

// A storage request of the backend's administrator; answers the HTTP status.
int storageCall(const QByteArray& method, const QString& path, const QByteArray& body,
                const QByteArray& contentType = "application/octet-stream") {
  static QNetworkAccessManager network;
  QNetworkRequest request(QUrl(backend().url + QStringLiteral("/storage/v1/object/") + path));
  request.setRawHeader("apikey", backend().serviceRoleKey);
  request.setRawHeader("Authorization", "Bearer " + backend().serviceRoleKey);
  // Lets a POST replace a stored file of the same name; several tests publish their own
  // version.json one after another.
  request.setRawHeader("x-upsert", "true");
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  QNetworkReply* reply = network.sendCustomRequest(request, method, body);
  // The request runs asynchronously, so a local event loop holds the caller until the reply has
  // finished. The signal comes from the event loop, so connecting after the request was sent does
  // not miss it.
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  // Without an HTTP answer the attribute is invalid and becomes 0, which the callers' comparison
  // with 200 reports as a failure.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  return status;
}

void publish(const QString& name, const QByteArray& bytes) {
  EXPECT_EQ(storageCall("POST", QStringLiteral("releases/") + name, bytes), 200) << name.toStdString();
}

// The name travels in a JSON list in the body, not in the path. A file that is already absent has
// to give 200 too, as the test of malformed manifests removes version.json without knowing whether
// it exists.
void unpublish(const QString& name) {
  const QByteArray prefixes = QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), QJsonArray{name}}}).toJson();
  EXPECT_EQ(storageCall("DELETE", QStringLiteral("releases"), prefixes, "application/json"), 200);
}

// This is the public form of the address, for downloads that do not carry the administrator's
// headers sent by storageCall.
QString publicUrl(const QString& name) {
  return backend().url + QStringLiteral("/storage/v1/object/public/releases/") + name;
}

QByteArray randomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The fixed seed gives the same bytes in each run, and a shorter package equals the beginning of
  // a longer one. The array can start uninitialized because the loop writes each byte.
  QRandomGenerator generator(7);
  for (char& byte : bytes) byte = char(generator.bounded(256));
  return bytes;
}

QString sha256Of(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A manifest offering version 2.0.0 of `package`, published as `name`, announcing `sha256`.
QByteArray manifestFor(const QString& name, const QByteArray& package, const QString& sha256) {
  // The checksum is passed separately from the package, so a test can announce a wrong one while
  // the size stays right. A refusal is then due to the checksum alone.
  return QJsonDocument(QJsonObject{{QStringLiteral("version"), QStringLiteral("2.0.0")},
                                   {QStringLiteral("buildNumber"), 20},
                                   {QStringLiteral("downloadUrlLinux"), publicUrl(name)},
                                   {QStringLiteral("sha256Linux"), sha256},
                                   {QStringLiteral("sizeLinux"), package.size()},
                                   {QStringLiteral("releaseNotes"), QStringLiteral("Faster sync.")}})
      .toJson();
}

// Records the hand-over instead of starting an installer and ending the test program.
class RecordingHandOver : public InstallerHandOver {
public:
  void startInstaller(const QString& packagePath) override {
    started.append(packagePath);
    // The content is read during the hand-over, so the tests can compare it later without relying
    // on the file still being there.
    startedBytes = readAll(packagePath);
  }
  void quitApplication() override { ++quits; }

  QStringList started;
  QByteArray startedBytes;
  int quits = 0;

private:
  static QByteArray readAll(const QString& path) {
    QFile file(path);
    // If the file cannot be opened the result is empty, and the comparison with the package fails.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
};

// The folder and the recorder are new for each test, but the backend and its releases are shared.
// A version.json from one test is still there in the next, so a test that reads the manifest first
// publishes or removes it.
class UpdaterTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    (void)backend();
  }

  // Version 1.0.0 with build 10 lies below the manifest's 2.0.0 with build 20, so the published
  // package counts as newer. The idle limit of half a second keeps the stalled download short, and
  // no delay precedes the quit.
  AppUpdateService::Settings settings(QString installedVersion = QStringLiteral("1.0.0")) const {
    return {.backendUrl = QUrl(backend().url),
            .supportFolder = folder.path(),
            .workFolder = folder.filePath(QStringLiteral("updates")),
            .installedVersion = std::move(installedVersion),
            .installedBuild = 10,
            .platform = UpdatePlatform::Linux,
            .downloadIdleTimeout = 500ms,
            .quitDelay = 0ms};
  }

  QStringList leftInWorkFolder() const {
    // Only files are listed, not subfolders. A work folder that was never created gives an empty
    // list as well.
    return QDir(folder.filePath(QStringLiteral("updates"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }

  void writeFlag(const QByteArray& json) const {
    // The path has to be the one the service gives as flagFilePath(), or the flag would go
    // unnoticed. Opening for writing drops an earlier flag's content, and the file is flushed and
    // closed when the method returns.
    QFile flag(folder.filePath(QStringLiteral("merovane_update_flag.json")));
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.write(json);
  }

  QTemporaryDir folder;
  RecordingHandOver handOver;
};

TEST_F(UpdaterTest, AVerifiedPackageReachesTheInstallerWithTheFlagWritten) {
  const QByteArray package = randomBytes(3 * 1024 * 1024 + 512 * 1024);
  publish(QStringLiteral("merovane_2.0.0.deb"), package);
  publish(QStringLiteral("version.json"),
          manifestFor(QStringLiteral("merovane_2.0.0.deb"), package, sha256Of(package)));
  AppUpdateService service(settings(), handOver);

  const std::optional<UpdateInfo> info = runTask(service.loadUpdateInfo());
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->isNewerThan(QStringLiteral("1.0.0"), 10));
  QStringList statuses;
  std::vector<double> shares;
  runTask(service.downloadAndInstall(
      *info, [&](double share) { shares.push_back(share); }, [&](QString status) { statuses.append(status); }));

  // Has to stop the test on failure, because front() must not be called on an empty list.
  ASSERT_EQ(handOver.started.size(), 1);
  const QString path = handOver.started.front();
  EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.filePath(QStringLiteral("updates"))).absoluteFilePath());
  // Only the beginning and the extension of the name are checked; what stands between them is left
  // open.
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("merovane_update_linux_2.0.0_")));
  EXPECT_TRUE(path.endsWith(QStringLiteral(".deb")));
  EXPECT_EQ(handOver.startedBytes, package);
  EXPECT_EQ(handOver.quits, 1);
  ASSERT_FALSE(shares.empty());
  EXPECT_EQ(shares.back(), 1.0);
  // The first and last status are fixed by position, the two between them only by presence, so
  // further statuses do not break the test.
  EXPECT_EQ(statuses.front(), update_texts::preparing());
  EXPECT_TRUE(statuses.contains(update_texts::downloading()));
  EXPECT_TRUE(statuses.contains(update_texts::installing()));
  EXPECT_EQ(statuses.back(), update_texts::handedOver());

  QFile flag(service.flagFilePath());
  ASSERT_TRUE(flag.open(QIODevice::ReadOnly));
  // The whole object is compared, so an additional key in the flag would fail the test too.
  EXPECT_EQ(QJsonDocument::fromJson(flag.readAll()).object(),
            (QJsonObject{{QStringLiteral("updated_to"), QStringLiteral("2.0.0")}}));
}

TEST_F(UpdaterTest, ADamagedPackageIsRefusedInTheDialogAndNothingOfItStays) {
  const QByteArray package = randomBytes(200 * 1024);
  QByteArray announced = package;
  // Flipping the lowest bit changes the checksum but not the length: a byte 0x41 would become
  // 0x40. The unaltered package is published with the checksum of the altered copy.
  announced[1000] = char(announced[1000] ^ 1);  // what the manifest's author built
  publish(QStringLiteral("merovane_2.0.0_damaged.deb"), package);
  publish(QStringLiteral("version.json"),
          manifestFor(QStringLiteral("merovane_2.0.0_damaged.deb"), package, sha256Of(announced)));
  AppUpdateService service(settings(), handOver);
  QWidget window;
  window.resize(1280, 720);
  window.show();
  ScriptedDialogs responder;
  DialogPresenter dialogs(&window, &responder);
  // The dialog belongs to the code under test and may be deleted by it; the pointer then becomes
  // null instead of dangling.
  QPointer<UpdateDialog> shown;
  responder.answerNext([&](QDialog& dialog) {
    shown = qobject_cast<UpdateDialog*>(&dialog);
    ASSERT_TRUE(shown);
    shown->findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
  });

  bool ended = false;
  // The check does not end while its dialog is open, so it is spawned and not awaited, which
  // leaves the test free to look at the dialog meanwhile.
  spawn([&]() -> Task<> {
    co_await service.checkForUpdates(&window, dialogs);
    ended = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown && shown->view().error.has_value(); }, 20000));
  EXPECT_EQ(*shown->view().error,
            QStringLiteral("Update failed: The downloaded update is damaged (checksum mismatch)."));
  EXPECT_TRUE(shown->findChild<QWidget*>(QStringLiteral("errorBox"))->isVisible());
  EXPECT_TRUE(shown->findChild<QPushButton*>(QStringLiteral("updateButton"))->isEnabled());
  EXPECT_TRUE(handOver.started.isEmpty());
  EXPECT_TRUE(leftInWorkFolder().isEmpty()) << leftInWorkFolder().join(u' ').toStdString();
  // A flag left here would make the next start report a failed installation that was never begun.
  EXPECT_FALSE(QFile::exists(service.flagFilePath()));
  shown->reject();
  // The spawned task refers to local variables of this test, so it has to end before they go out
  // of scope.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }));  // the check ends with its dialog
}

TEST_F(UpdaterTest, AMissingOrMalformedManifestOffersNothing) {
  AppUpdateService service(settings(), handOver);
  QWidget window;
  window.show();
  ScriptedDialogs responder;
  DialogPresenter dialogs(&window, &responder);
  // The three bodies stand for no manifest at all, JSON that is not an object, and a version that
  // is a number instead of text.
  for (const QByteArray& body : {QByteArray(), QByteArray("[1, 2]"), QByteArray("{\"version\": 3}")}) {
    unpublish(QStringLiteral("version.json"));
    // A null array, unlike one with content, means that the manifest stays removed.
    if (!body.isNull()) publish(QStringLiteral("version.json"), body);
    EXPECT_FALSE(runTask(service.loadUpdateInfo())) << body.toStdString();
    runTask(service.checkForUpdates(&window, dialogs));
  }
  EXPECT_TRUE(responder.seen().empty());
}

TEST_F(UpdaterTest, AStalledDownloadFailsAndCanBeTriedAgain) {
  // A server that announces a package, sends a little of it and then falls silent.
  QTcpServer stalling;
  // No port is given, so the system picks a free one; the download address below takes it from
  // serverPort().
  ASSERT_TRUE(stalling.listen(QHostAddress::LocalHost));
  QObject::connect(&stalling, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = stalling.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
      socket->readAll();
      // The answer promises 100000 bytes and brings 100, and the connection stays open. Neither a
      // complete body nor a disconnect ends the download, only the service's idle limit.
      socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(100, 'x'));
    });
  });
  const QByteArray package = randomBytes(50 * 1024);
  publish(QStringLiteral("merovane_2.0.0_retry.deb"), package);
  AppUpdateService service(settings(), handOver);
  UpdateInfo info{.version = QStringLiteral("2.0.0"),
                  .downloadUrl = QStringLiteral("http://127.0.0.1:%1/p.deb").arg(stalling.serverPort()),
                  .sha256 = sha256Of(package),
                  .size = package.size()};

  try {
    // The limit of 10 seconds is far above the idle limit of 500 ms, so a download that hangs
    // fails the test instead of blocking it.
    runTask(service.downloadAndInstall(
                info, [](double) {}, [](QString) {}),
            10000);
    ADD_FAILURE() << "a stalled download succeeded";
  } catch (const AppError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("The download stopped receiving data. Please try again."));
  }
  EXPECT_TRUE(leftInWorkFolder().isEmpty()) << leftInWorkFolder().join(u' ').toStdString();
  EXPECT_TRUE(handOver.started.isEmpty());

  // Only the address changes: the same service tries again with the same checksum and size, so the
  // failed attempt must not have left anything in it that blocks the next.
  info.downloadUrl = publicUrl(QStringLiteral("merovane_2.0.0_retry.deb"));
  runTask(service.downloadAndInstall(
      info, [](double) {}, [](QString) {}));
  // Equal bytes also show that none of the 100 bytes received from the stalling server got into
  // the second package.
  EXPECT_EQ(handOver.startedBytes, package);
}

TEST_F(UpdaterTest, TheFlagTellsWhetherTheLastUpdateArrived) {
  struct Case {
    const char* name;
    QByteArray flag;
    bool errorLog;
    // What checkUpdateFlag answers: the version that arrived, or nothing when there is no success
    // to announce.
    std::optional<QString> updatedTo;
    bool failed;
    bool flagRemains;
  };
  // The installed version is 1.0.0 throughout. A flag naming 1.0.0 has arrived, one naming 2.0.0
  // has failed, and an error log turns even a matching version into a failure. Flags without a
  // usable version are neither. A flag that is valid JSON is removed once read; one that cannot be
  // parsed remains.
  const Case cases[] = {
      {"arrived", R"({"updated_to": "1.0.0"})", false, QStringLiteral("1.0.0"), false, false},
      {"installed version still older", R"({"updated_to": "2.0.0"})", false, std::nullopt, true, false},
      {"the installer left an error log", R"({"updated_to": "1.0.0"})", true, std::nullopt, true, false},
      {"no version in the flag", R"({})", false, std::nullopt, false, false},
      {"a version that is not text", R"({"updated_to": 2})", false, std::nullopt, false, false},
      {"an unreadable flag stays", "not json", false, std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    writeFlag(c.flag);
    const QString log = installErrorLogPath(folder.filePath(QStringLiteral("updates")));
    // The log's folder need not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(log).absolutePath());
    if (c.errorLog) {
      QFile file(log);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[2026-01-01] Add-AppxPackage failed: denied");
    }
    // A new service for each case, so that a failure found in one case is not still remembered in
    // the next.
    AppUpdateService service(settings(), handOver);
    EXPECT_EQ(runTask(service.checkUpdateFlag()), c.updatedTo) << c.name;
    EXPECT_EQ(service.previousUpdateFailed(), c.failed) << c.name;
    EXPECT_EQ(QFile::exists(service.flagFilePath()), c.flagRemains) << c.name;
    EXPECT_FALSE(QFile::exists(log)) << c.name;
    // Removes a flag that a case leaves behind, so the cases do not depend on their order.
    QFile::remove(service.flagFilePath());
  }
}

TEST_F(UpdaterTest, TheStartAfterAFailedInstallationWarnsInsteadOfOffering) {
  const QByteArray package = randomBytes(1024);
  publish(QStringLiteral("merovane_2.0.0_again.deb"), package);
  // A valid newer version is on offer, so the absence of a dialog comes from the failed
  // installation and not from a lack of updates.
  publish(QStringLiteral("version.json"),
          manifestFor(QStringLiteral("merovane_2.0.0_again.deb"), package, sha256Of(package)));
  writeFlag(R"({"updated_to": "2.0.0"})");
  AppUpdateService service(settings(QStringLiteral("1.0.0")), handOver);
  QWidget window;
  window.resize(1280, 720);
  auto* snackBars = new SnackBarHost(&window);
  window.show();
  ScriptedDialogs responder;
  DialogPresenter dialogs(&window, &responder);

  // Reading the flag comes first, because the update check after it goes by the failure found
  // here.
  EXPECT_FALSE(runTask(service.checkUpdateFlag()));  // no success notice
  runTask(service.checkForUpdates(&window, dialogs));
  EXPECT_TRUE(responder.seen().empty());
  EXPECT_EQ(snackBars->currentText(), update_texts::previousUpdateFailed(false));
  ASSERT_TRUE(snackBars->current());
  EXPECT_EQ(snackBars->current()->duration, 6s);
}

}  // namespace
