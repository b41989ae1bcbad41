// The Urdu font download against the local backend, which publishes the font in its public
// "releases" storage: the font arrives with rising progress and is registered; a published file
// of another size is refused without leaving anything behind; a second call while one runs
// returns at once; offline mode never downloads.

#include "async/spawn.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "ui/fonts/font_download_progress_bar.h"
#include "flows/jameel_font_file.h"
#include "flows/jameel_font_service.h"
#include "ui/fonts/font_test_support.h"
#include "ui/fonts/padded_system_font.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Publishes a font to the local backend's storage and lets JameelFontService fetch it, comparing
// the cached file, the registered family and the recorded progress with what was published. The
// font is built once, so the bytes served and the bytes expected are the same. The backend is
// shared by the tests and keeps the last published file, so each test calls publish with the bytes
// it needs before it starts a download. service() attaches the progress record before handing the
// service out, so that no early value is missed.
const PaddedSystemFont& publishedFont() {
  static const PaddedSystemFont font = paddedSystemFont();
  return font;
}

// The backend of this program, started with the font in its releases folder.
const LocalBackend& backend() {
  // Static like the flag below, so the directory stays in place for as long as the shared backend
  // serves from it.
  static QTemporaryDir releases;
  // Runs once, on the first call, and before the backend is started with this folder. A short
  // write counts as failure, because the number of bytes written must equal the font's size.
  static const bool prepared = [] {
    QDir(releases.path()).mkpath(QStringLiteral("fonts"));
    QFile file(QDir(releases.path()).filePath(QStringLiteral("fonts/") + JameelFontFile::kFileName));
    return file.open(QIODevice::WriteOnly) && file.write(publishedFont().bytes) == publishedFont().bytes.size();
  }();
  // EXPECT rather than ASSERT, since a fatal check cannot return from a function that has a
  // result.
  EXPECT_TRUE(prepared);
  return LocalBackend::shared({QStringLiteral("--releases-dir"), releases.path()});
}

// Replaces the published font file, as a release would.
void publish(const QByteArray& bytes) {
  QNetworkAccessManager network;
  QNetworkRequest request(
      QUrl(backend().url + QStringLiteral("/storage/v1/object/releases/fonts/") + JameelFontFile::kFileName));
  request.setRawHeader("Authorization", "Bearer " + backend().serviceRoleKey);
  request.setRawHeader("apikey", backend().serviceRoleKey);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
  // The upload goes through the storage interface rather than the folder, and overwrites the file
  // left by an earlier test.
  QNetworkReply* reply = network.put(request, bytes);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The reply can only finish while events are processed, so connecting before this loop starts is
  // early enough.
  loop.exec();
  ASSERT_EQ(reply->error(), QNetworkReply::NoError) << reply->readAll().toStdString();
  reply->deleteLater();
}

class FontDownloadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(publishedFont().bytes.isEmpty()) << "no system font to stand in for the Urdu font";
    ASSERT_TRUE(backend().isRunning()) << backend().error.toStdString();
    ASSERT_TRUE(folders.isValid());
  }

  std::unique_ptr<JameelFontService> service(bool offline = false) {
    auto made = std::make_unique<JameelFontService>(folders.settings(QUrl(backend().url), offline));
    seen.follow(*made);
    return made;
  }

  FontTestFolders folders;
  // As a fixture member it outlives the service, which is a local of the test body and reports
  // into it.
  ProgressRecord seen;
};

TEST_F(FontDownloadTest, ThePublishedFontArrivesWithRisingProgressAndIsRegistered) {
  publish(publishedFont().bytes);
  auto fonts = service();
  runTask(fonts->ensureDownloaded(), 60000);

  ASSERT_TRUE(fonts->isLoaded.value());
  EXPECT_EQ(folders.cached(), publishedFont().bytes);
  // QFontInfo names the font Qt really uses, so asking for kFamily must lead to the published font
  // and not to some fallback.
  EXPECT_EQ(QFontInfo(QFont(JameelFontFile::kFamily)).family(), publishedFont().family);
  EXPECT_TRUE(folders.leftovers().isEmpty()) << folders.leftovers().join(", ").toStdString();
  seen.expectCompleteDownload();
}

TEST_F(FontDownloadTest, APublishedFileOfAnotherSizeIsNotKept) {
  // The cut file is served without an error, so the transfer succeeds and it is the size that
  // gives it away.
  publish(publishedFont().bytes.left(1000));
  auto fonts = service();
  runTask(fonts->ensureDownloaded(), 60000);

  EXPECT_FALSE(fonts->isLoaded.value());
  EXPECT_TRUE(folders.cached().isEmpty());
  EXPECT_TRUE(folders.leftovers().isEmpty()) << folders.leftovers().join(", ").toStdString();
  // Some progress must have been recorded, which shows that a download was tried; it also guards
  // back(), which is undefined on an empty vector.
  ASSERT_FALSE(seen.values.empty());
  EXPECT_EQ(seen.values.back(), std::nullopt) << "the strip is hidden again";
}

TEST_F(FontDownloadTest, ASecondCallWhileOneRunsReturnsAtOnce) {
  publish(publishedFont().bytes);
  auto fonts = service();
  bool firstDone = false;
  // Runs up to its first wait on the network and then returns here with the download open.
  spawn([&]() -> Task<> {
    co_await fonts->ensureDownloaded();
    firstDone = true;
  });
  ASSERT_FALSE(firstDone);
  // 0.0 means started with nothing received yet, whereas an empty value means no download is
  // shown.
  ASSERT_EQ(fonts->progress.value(), 0.0) << "the first call is downloading";
  const std::size_t valuesBefore = seen.values.size();

  bool secondDone = false;
  spawn([&]() -> Task<> {
    co_await fonts->ensureDownloaded();
    secondDone = true;
  });
  // No events are processed between the spawn and this check, so the second call can only be done
  // if it never waited.
  EXPECT_TRUE(secondDone) << "the second call did not wait";
  EXPECT_EQ(seen.values.size(), valuesBefore) << "and changed nothing";

  // The first coroutine still refers to locals of this test, so it has to end before they go out
  // of scope.
  ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 60000));
  EXPECT_TRUE(fonts->isLoaded.value());
}

TEST_F(FontDownloadTest, OfflineModeShowsNoStripAndDownloadsNothing) {
  // A good font is on offer, so if nothing arrives the cause is offline mode and not a missing
  // file.
  publish(publishedFont().bytes);
  auto fonts = service(/*offline=*/true);
  // Declared after the service, so the window and its strip are destroyed before the progress
  // value the strip was given.
  QWidget window;
  auto* strip = new FontDownloadProgressBar(fonts->progress, &window);
  // A child of a hidden window is never visible, so without this the strip check below would pass
  // for the wrong reason.
  window.show();
  runTask(fonts->ensureDownloaded(), 60000);

  // Not even an empty value is recorded: offline, the progress is never touched.
  EXPECT_TRUE(seen.values.empty());
  EXPECT_FALSE(strip->isVisible());
  EXPECT_FALSE(fonts->isLoaded.value());
  EXPECT_TRUE(folders.cached().isEmpty()) << "the published font was not fetched";
}

}  // namespace
