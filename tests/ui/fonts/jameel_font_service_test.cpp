// The Urdu font service over real files and a loopback server that answers as told: which bytes
// count as the font, what the cache does at start, and what each kind of download leaves behind.

#include "common/run_task.h"
#include "flows/jameel_font_file.h"
#include "flows/jameel_font_service.h"
#include "ui/fonts/font_test_support.h"
#include "ui/fonts/padded_system_font.h"
#include "ui/fonts/scripted_http_server.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using Then = ScriptedHttpServer::Then;

namespace {

// `size` is the total and includes `start`: sized("OTTO", 4) adds nothing, while sized("OTTO",
// kSize) adds kSize - 4 zero bytes.
QByteArray sized(const QByteArray& start, qint64 size) { return start + QByteArray(size - start.size(), '\0'); }

class JameelFontServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folders.isValid());
    ASSERT_FALSE(font.bytes.isEmpty()) << "no system font to stand in for the Urdu font";
  }

  // A service with short time-outs, its progress recorded in `seen`. They leave a slow machine
  // (a sanitizer build on two busy cores) time to move a whole font over the loopback.
  std::unique_ptr<JameelFontService> service(const QUrl& backend, bool offline = false) {
    JameelFontService::Settings settings = folders.settings(backend, offline);
    // The stalling cases of AFailedDownloadKeepsNothing rely on these limits to end, since their
    // server keeps the connection open without sending more.
    settings.headLimit = 2s;
    settings.bodyLimit = 4s;
    auto made = std::make_unique<JameelFontService>(std::move(settings));
    // Following starts before the caller can begin a download, so the first 0 is recorded. Every
    // service made in a test adds to the same record, which is why the loops that check it clear
    // it first.
    seen.follow(*made);
    return made;
  }

  static QString familyDrawn() { return QFontInfo(QFont(JameelFontFile::kFamily)).family(); }

  FontTestFolders folders;
  PaddedSystemFont font = paddedSystemFont();
  ProgressRecord seen;
};

TEST(JameelFontFile, OnlyThePublishedSizeWithAFontSignatureIsTheFont) {
  const qint64 size = JameelFontFile::kSize;
  const struct {
    // The TrueType signature is given with its length because it begins with a zero byte, where a
    // plain literal would end and leave an empty array.
    QByteArray start;
    // One byte too few or too many is already refused, even with a good signature, and a good
    // signature alone, as in the four-byte OTTO row, is not enough.
    qint64 size;
    bool valid;
  } cases[] = {
      {QByteArray("\x00\x01\x00\x00", 4), size, true},  // TrueType
      {"OTTO", size, true},                             // OpenType with CFF outlines
      {"true", size, true},                             // old Apple TrueType
      {"ttcf", size, true},                             // collection
      {"wOFF", size, false},                            // compressed web fonts
      {"wOF2", size, false},
      {"OTTX", size, false},
      {QByteArray("\x00\x01\x00\x00", 4), size - 1, false},
      {QByteArray("\x00\x01\x00\x00", 4), size + 1, false},
      {"OTTO", 4, false},
      {QByteArray(), 0, false},
  };
  for (const auto& c : cases) {
    // The signature is printed as hex because some of its bytes are not printable.
    EXPECT_EQ(JameelFontFile::validBytes(sized(c.start, c.size)), c.valid)
        << c.start.toHex().toStdString() << " at " << c.size;
  }
}

// A base with and without a closing slash must give the same path, with neither a missing nor a
// doubled slash at the join.
TEST(JameelFontFile, AddressFollowsTheBackendsBase) {
  EXPECT_EQ(JameelFontFile::address(QUrl("https://example.test")).toString(),
            "https://example.test/storage/v1/object/public/releases/fonts/jameel-noori-nastaleeq.ttf");
  EXPECT_EQ(JameelFontFile::address(QUrl("http://127.0.0.1:54321/")).toString(),
            "http://127.0.0.1:54321/storage/v1/object/public/releases/fonts/jameel-noori-nastaleeq.ttf");
}

TEST_F(JameelFontServiceTest, ACachedFontIsRegisteredWithoutTheNetwork) {
  // The server holds a complete, valid font, so a needless download would succeed; only the empty
  // request list below shows that none was made.
  ScriptedHttpServer server(ScriptedHttpServer::answer("200 OK", font.bytes, font.bytes.size()));
  writeFontCache(folders.support.path(), font.bytes);
  auto fonts = service(server.url());
  runTask(fonts->loadFromCacheIfPresent());
  EXPECT_TRUE(fonts->isLoaded.value());
  // Texts asking for the family by its usual name get the registered font.
  EXPECT_EQ(familyDrawn(), font.family);

  runTask(fonts->ensureDownloaded());
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(seen.values.empty()) << "a loaded font shows no download";
  EXPECT_EQ(folders.cached(), font.bytes);
}

TEST_F(JameelFontServiceTest, AnInvalidCacheFileIsDeletedUnregistered) {
  // Each row gets one check further. The first has the wrong size; the second keeps the size,
  // since four bytes replace four, but has a refused signature; the third passes both checks, and
  // only the attempt to register it can show that it is no font.
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"another size", font.bytes.left(1000)},
      {"a web font at the size", "wOFF" + font.bytes.mid(4)},
      {"a signature without a font", sized("OTTO", JameelFontFile::kSize)},
  };
  for (const auto& c : cases) {
    writeFontCache(folders.support.path(), c.bytes);
    // Loading from the cache needs no backend, so the address is left empty.
    auto fonts = service(QUrl());
    runTask(fonts->loadFromCacheIfPresent());
    EXPECT_FALSE(fonts->isLoaded.value()) << c.what;
    EXPECT_FALSE(QFile::exists(folders.cachePath())) << c.what;
  }
}

TEST_F(JameelFontServiceTest, AFontSentWithoutALengthIsMeasuredAgainstThePublishedSize) {
  // With no Content-Length the body ends when the connection closes. The answer names no total, so
  // the rising shares that expectCompleteDownload() wants must be measured against kSize.
  ScriptedHttpServer server(ScriptedHttpServer::answer("200 OK", font.bytes, std::nullopt));
  auto fonts = service(server.url());
  runTask(fonts->ensureDownloaded(), 20000);

  EXPECT_TRUE(fonts->isLoaded.value());
  EXPECT_EQ(folders.cached(), font.bytes);
  EXPECT_TRUE(folders.leftovers().isEmpty()) << folders.leftovers().join(", ").toStdString();
  seen.expectCompleteDownload();

  // Qt's client may send a GET again by itself when a loaded machine sees the connection close
  // before the answer's first byte; every request must still be the plain one.
  ASSERT_FALSE(server.requests().isEmpty());
  for (const QByteArray& sent : server.requests()) {
    // HTTP header names ignore case, so the request is lowered before the search; the expected
    // line is therefore written in lower case throughout.
    const QByteArray request = sent.toLower();
    EXPECT_TRUE(
        request.startsWith("get /storage/v1/object/public/releases/fonts/jameel-noori-nastaleeq.ttf http/1.1"));
    EXPECT_FALSE(request.contains("authorization")) << "a plain request without credentials";
    EXPECT_FALSE(request.contains("apikey"));
  }
}

TEST_F(JameelFontServiceTest, AFailedDownloadKeepsNothing) {
  // Four bytes replace four, so the size is still the published one and only the signature can
  // give this answer away.
  const QByteArray webFont = "wOFF" + font.bytes.mid(4);
  // The rows fail at different points: at the status, at the announced length, at the content,
  // after five bytes too many that no length warned of, at an early close, and at silence before
  // or during the body. All must end in the same state.
  const struct {
    const char* what;
    QByteArray answer;
    Then then;
  } cases[] = {
      {"not found", ScriptedHttpServer::answer("404 Not Found", "{}", 2), Then::close},
      {"another size announced", ScriptedHttpServer::answer("200 OK", font.bytes.left(1000), 1000), Then::close},
      {"a web font", ScriptedHttpServer::answer("200 OK", webFont, webFont.size()), Then::close},
      {"more than the font, unannounced", ScriptedHttpServer::answer("200 OK", font.bytes + "extra", std::nullopt),
       Then::close},
      {"cut off", ScriptedHttpServer::answer("200 OK", font.bytes.left(4000000), font.bytes.size()), Then::close},
      {"no answer at all", QByteArray(), Then::stall},
      {"a body that stops coming", ScriptedHttpServer::answer("200 OK", font.bytes.left(1000), font.bytes.size()),
       Then::stall},
  };
  for (const auto& c : cases) {
    // The record still holds the last case's values, and front() below would read those.
    seen.values.clear();
    ScriptedHttpServer server(c.answer, c.then);
    auto fonts = service(server.url());
    runTask(fonts->ensureDownloaded(), 20000);
    EXPECT_FALSE(server.requests().isEmpty()) << c.what;  // a cut-off answer may be asked again
    EXPECT_FALSE(fonts->isLoaded.value()) << c.what;
    EXPECT_FALSE(QFile::exists(folders.cachePath())) << c.what;
    EXPECT_TRUE(folders.leftovers().isEmpty()) << c.what << ": " << folders.leftovers().join(", ").toStdString();
    // front() and back() are undefined on an empty vector, so this check has to stop the test.
    ASSERT_FALSE(seen.values.empty()) << c.what;
    EXPECT_EQ(seen.values.front(), 0.0) << c.what << ": the strip shows while the attempt runs";
    EXPECT_EQ(seen.values.back(), std::nullopt) << c.what << ": and is hidden after it";
  }
}

TEST_F(JameelFontServiceTest, ALaterCallTriesAgainAfterAFailure) {
  ScriptedHttpServer refusing(ScriptedHttpServer::answer("503 Service Unavailable", "", 0));
  ScriptedHttpServer serving(ScriptedHttpServer::answer("200 OK", font.bytes, font.bytes.size()));
  auto failing = service(refusing.url());
  runTask(failing->ensureDownloaded());
  // The count is kept instead of assuming 1, because the client may repeat a GET by itself; only
  // growth beyond it shows a second attempt.
  const qsizetype firstAttempt = refusing.requests().size();
  runTask(failing->ensureDownloaded());
  EXPECT_GT(refusing.requests().size(), firstAttempt) << "the second call asks again";
  EXPECT_FALSE(failing->isLoaded.value());

  auto fonts = service(serving.url());
  runTask(fonts->ensureDownloaded(), 20000);
  const qsizetype downloaded = serving.requests().size();
  runTask(fonts->ensureDownloaded());
  EXPECT_TRUE(fonts->isLoaded.value());
  // Here the count can be compared exactly: a loaded font sends no request, so there is none to
  // repeat.
  EXPECT_EQ(serving.requests().size(), downloaded) << "a loaded font is not downloaded again";
}

TEST_F(JameelFontServiceTest, OnlyTheJameelChoiceStartsADownloadAndNeverOffline) {
  const struct {
    const char* urdu;
    bool offline;
    bool requested;
  } cases[] = {{"jameel", false, true}, {"noto", false, false}, {"system", false, false}, {"jameel", true, false}};
  for (const auto& c : cases) {
    seen.values.clear();
    ScriptedHttpServer server(ScriptedHttpServer::answer("404 Not Found", "", 0));
    auto fonts = service(server.url(), c.offline);
    FontSettings chosen;
    chosen.urdu = QString::fromLatin1(c.urdu);
    fonts->downloadIfChosen(chosen);
    if (c.requested) {
      // The test waits on the record rather than on a task. A refused download takes exactly two
      // values, 0 and then absent, so a size of 2 means that the attempt is over.
      ASSERT_TRUE(QTest::qWaitFor([&] { return seen.values.size() == 2; }, 10000)) << c.urdu;
    }
    // For the cases that must stay quiet this is the only wait, and it gives a wrong request time
    // to show up.
    QTest::qWait(50);
    EXPECT_EQ(server.requests().isEmpty(), !c.requested) << c.urdu << (c.offline ? " offline" : "");
    EXPECT_EQ(seen.values.empty(), !c.requested) << c.urdu << (c.offline ? " offline" : "");
  }
}

}  // namespace
