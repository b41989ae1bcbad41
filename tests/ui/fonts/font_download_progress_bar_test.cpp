// The font download strip: its texts and bar for each progress, and its place on the home page,
// which starts the download when it opens and follows a font registered later.

#include "common/run_task.h"
#include "common/screenshots.h"
#include "state/app_state.h"
#include "ui/fonts/font_download_progress_bar.h"
#include "ui/fonts/font_test_support.h"
#include "ui/fonts/padded_system_font.h"
#include "ui/fonts/scripted_http_server.h"
#include "ui/shell/home_app_bar.h"
#include "ui/shell/shell_test_world.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The test sets the notifier by hand, with no font service behind it, and checks straight after
// each setValue(), so the strip has to follow within that call. All cases run on one strip, so the
// absent value at both ends covers starting hidden and hiding again after 1.0.
TEST(FontDownloadProgressBar, ShowsTheShareWhileADownloadRuns) {
  ValueNotifier<std::optional<double>> progress;
  QWidget window;
  window.resize(400, 100);
  // The window is the strip's parent and deletes it. As `progress` is declared before the window,
  // it outlives both.
  auto* strip = new FontDownloadProgressBar(progress, &window);
  // isVisible() is true only when every ancestor is shown too, so without this the visible cases
  // would fail.
  window.show();
  auto* text = strip->findChild<QLabel*>(QStringLiteral("fontDownloadText"));
  auto* bar = strip->findChild<QProgressBar*>(QStringLiteral("fontDownloadBar"));
  ASSERT_TRUE(text && bar);

  // The rows keep the text and the bar apart. 0.004 reads 0% just as 0.0 does, yet its bar has a
  // range and a value; 0.996 is 99.6% and reads 100%, so the share is rounded, not cut.
  const struct {
    std::optional<double> progress;
    const char* text;  // nullptr: hidden
    bool running;      // the bar runs without a value
  } cases[] = {
      {std::nullopt, nullptr, false},           {0.5, "Font downloading… 50%", false},
      {0.0, "Font downloading… 0%", true},      {0.004, "Font downloading… 0%", false},
      {0.996, "Font downloading… 100%", false}, {1.0, "Font downloading… 100%", false},
      {std::nullopt, nullptr, false},
  };
  for (const auto& c : cases) {
    progress.setValue(c.progress);
    const std::string label = c.progress ? std::to_string(*c.progress) : "absent";
    EXPECT_EQ(strip->isVisible(), c.text != nullptr) << label;
    if (!c.text) continue;
    EXPECT_EQ(text->text(), QString::fromUtf8(c.text)) << label;
    // A QProgressBar whose minimum and maximum are both 0 draws Qt's busy animation.
    EXPECT_EQ(bar->maximum() == 0, c.running) << label;
    // Skipping the running bar also avoids dividing by a maximum of 0. The tolerance demands a
    // fine scale: on 100 steps 0.004 would become 0 and miss by 0.004.
    if (!c.running) {
      EXPECT_NEAR(double(bar->value()) / bar->maximum(), *c.progress, 0.001) << label;
    }
    EXPECT_EQ(bar->height(), 5) << label;
  }
}

class HomeFontStripTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  // The home page of a world whose store remembers the guest offline session.
  HomePage* startOffline() {
    offline = std::make_unique<ShellTestWorld>(folder.path());
    // The order matters: the setting must be in the store before start() runs, as the session is
    // remembered there.
    offline->services.store.init();
    offline->services.store.saveAppSetting(QStringLiteral("offline_mode"), QStringLiteral("true"));
    return offline->start();
  }

  // Keeps only requests for the font's path, so that other traffic of the world cannot be mistaken
  // for a download.
  static QList<QByteArray> fontRequests(const ScriptedHttpServer& server) {
    QList<QByteArray> found;
    for (const QByteArray& request : server.requests())
      if (request.contains("/releases/fonts/jameel-noori-nastaleeq.ttf")) found.append(request);
    return found;
  }

  // Declared before `offline`, so the world is destroyed before its folder is removed.
  QTemporaryDir folder;
  std::unique_ptr<ShellTestWorld> offline;
};

TEST_F(HomeFontStripTest, TheStripSitsBetweenTheAppBarAndTheBody) {
  HomePage* home = startOffline();
  ASSERT_NE(home, nullptr);
  ShellTestWorld& world = *offline;
  auto* strip = home->findChild<FontDownloadProgressBar*>();
  auto* appBar = home->findChild<HomeAppBar*>();
  auto* body = home->findChild<QWidget*>(QStringLiteral("homeBody"));
  ASSERT_TRUE(strip && appBar && body);
  EXPECT_FALSE(strip->isVisible()) << "offline: no download, no strip";

  world.services.fonts.progress.setValue(0.42);
  // Qt lays widgets out in a later event, so positions are read only after the event loop has
  // turned.
  QTest::qWait(20);
  ASSERT_TRUE(strip->isVisible());
  // QRect::bottom() is top + height - 1, so widgets that touch differ by 1: a bar at 0 with height
  // 56 ends at 55, and the strip starts at 56.
  EXPECT_EQ(strip->geometry().top(), appBar->geometry().bottom() + 1);
  EXPECT_EQ(body->geometry().top(), strip->geometry().bottom() + 1);
  EXPECT_EQ(strip->width(), home->width());
  saveScreenshot(*world.root, "fonts", "home_font_download_42");
  world.services.fonts.progress.setValue(0.0);
  QTest::qWait(20);
  saveScreenshot(*world.root, "fonts", "home_font_download_starting");

  world.services.fonts.progress.setValue(std::nullopt);
  QTest::qWait(20);
  EXPECT_FALSE(strip->isVisible());
  EXPECT_EQ(body->geometry().top(), appBar->geometry().bottom() + 1);
}

TEST_F(HomeFontStripTest, OpeningTheHomePageStartsTheDownload) {
  // The head announces the whole font but no body follows and the connection stays open, so the
  // download is still under way when the strip is checked.
  ScriptedHttpServer server(ScriptedHttpServer::answer("200 OK", "", JameelFontFile::kSize),
                            ScriptedHttpServer::Then::stall);
  ShellTestWorld world(folder.path(), server.url());
  HomePage* home = world.start();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fontRequests(server).isEmpty(); }, 10000));
  auto* strip = home->findChild<FontDownloadProgressBar*>();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isVisible());
}

TEST_F(HomeFontStripTest, ACachedFontIsRegisteredAtStartAndNotDownloaded) {
  const PaddedSystemFont font = paddedSystemFont();
  ASSERT_FALSE(font.bytes.isEmpty());
  writeFontCache(folder.path(), font.bytes);

  ScriptedHttpServer server(ScriptedHttpServer::answer("404 Not Found", "", 0));
  ShellTestWorld world(folder.path(), server.url());
  HomePage* home = world.start();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(world.services.fonts.isLoaded.value());
  // Gives an unwanted request time to arrive; without the wait an empty list would prove little.
  QTest::qWait(50);
  EXPECT_TRUE(fontRequests(server).isEmpty());
  EXPECT_FALSE(home->findChild<FontDownloadProgressBar*>()->isVisible());
}

// Counts the theme applications that reach one widget: applying the theme's style sheet again
// re-polishes every widget (the application font's change event needs a running main loop).
class ThemeApplicationCounter : public QObject {
public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::StyleChange) ++count;
    // False passes the event on, so the page still handles its style change.
    return false;
  }
};

TEST_F(HomeFontStripTest, TheThemeIsAppliedAgainWhenTheFontIsRegistered) {
  HomePage* home = startOffline();
  ASSERT_NE(home, nullptr);
  ShellTestWorld& world = *offline;
  ThemeApplicationCounter counter;
  home->installEventFilter(&counter);
  QTest::qWait(20);
  // A zero count after the wait shows that no style change from the start is still on its way, so
  // any counted later comes from the registration.
  ASSERT_EQ(counter.count, 0);

  const PaddedSystemFont font = paddedSystemFont();
  ASSERT_FALSE(font.bytes.isEmpty());
  // The cache is written only now, after the page has opened, so that the font is registered while
  // the page is already showing.
  writeFontCache(folder.path(), font.bytes);
  runTask(world.services.fonts.loadFromCacheIfPresent());
  ASSERT_TRUE(world.services.fonts.isLoaded.value());
  EXPECT_GE(counter.count, 1);
}

}  // namespace
