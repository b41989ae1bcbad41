// What the owner sees of the store's room and layout: the splash says how far the start-up's
// conversion of a file of an earlier layout has come (painted while the conversion holds the event
// loop), and the home page shows the room notice from 80 % of the size limit on, in words that say
// what to do.

#include "app_launch.h"
#include "app_services.h"
#include "common/plain_layout.h"
#include "common/screenshots.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/shell/home_page.h"
#include "ui/shell/module_navigation.h"
#include "ui/shell/shell_root.h"
#include "ui/shell/shell_test_world.h"
#include "ui/shell/splash_screen.h"
#include "ui/shell/storage_room_banner.h"

#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Settings enough for the conversion to report several times (it reports per 2,000 rows), with
// values long enough to be written compact.
constexpr int kFillerSettings = 4500;

// A store of the guest offline session holding the filler settings, closed.
void writeGuestStore(const QString& folder) {
  LocalDatabase database(folder);
  LocalStorageService store(database);
  store.init();
  QList<AppSetting> settings;
  auto add = [&](const QString& key, const QString& value) {
    AppSetting setting;
    setting.key = key;
    setting.value = value;
    settings.append(setting);
  };
  for (int i = 0; i < kFillerSettings; ++i)
    add(QStringLiteral("filler-%1").arg(i), QStringLiteral("a remembered value %1 ").arg(i).repeated(4));
  add(QStringLiteral("offline_mode"), QStringLiteral("true"));
  store.saveAppSettings(settings);
}

// The conversion texts the splash painted, in order, without repeats.
class SplashPaints : public QObject {
public:
  SplashPaints() { QCoreApplication::instance()->installEventFilter(this); }
  QStringList texts;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    const auto* splash = qobject_cast<const SplashScreen*>(watched);
    if (splash && !splash->progressText().isEmpty() && (texts.isEmpty() || texts.back() != splash->progressText()))
      texts << splash->progressText();
    return false;
  }
};

TEST(StoreRoomScreens, TheSplashShowsHowFarTheConversionHasCome) {
  const struct {
    LayoutProgress progress;
    const char* text;
    const char* picture;
  } cases[] = {
      {{.toVersion = 4, .rowsDone = 0, .rowsInAll = 596363}, "Updating your data for this version of Merovane: 0%",
       nullptr},
      {{.toVersion = 4, .rowsDone = 250000, .rowsInAll = 596363},
       "Updating your data for this version of Merovane: 41%", "splash_converting"},
      {{.toVersion = 4, .rowsDone = 596363, .rowsInAll = 596363},
       "Updating your data for this version of Merovane: 100%", nullptr},
  };
  for (const auto& c : cases) {
    for (const QSize size : {QSize(1280, 720), QSize(420, 800)}) {
      SplashScreen splash;
      splash.resize(size);
      splash.show();
      EXPECT_TRUE(splash.progressText().isEmpty());
      splash.showLayoutProgress(c.progress);
      EXPECT_EQ(splash.progressText(), QString::fromUtf8(c.text));
      if (c.picture)
        saveScreenshot(splash, "shell",
                       QStringLiteral("%1_%2x%3").arg(QLatin1String(c.picture)).arg(size.width()).arg(size.height()));
    }
  }
}

TEST(StoreRoomScreens, AStartThatConvertsAnEarlierLayoutShowsItsProgressOnTheSplash) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  writeGuestStore(folder.path());
  rewriteInEarlierLayout(LocalDatabase::databasePath(folder.path()), 3);

  AppServices services({.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()}, nullptr);
  QMainWindow window;
  window.resize(1280, 720);
  SplashPaints paints;
  ShellRoot* root = launchShell(&window, services, UiMotion::off());
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<HomePage*>(root->navigator().top()) != nullptr; }, 60000));

  // Painted as it went: from nothing done, through part of the rows, to all of them.
  ASSERT_GE(paints.texts.size(), 3) << paints.texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(paints.texts.front(), QStringLiteral("Updating your data for this version of Merovane: 0%"));
  EXPECT_EQ(paints.texts.back(), QStringLiteral("Updating your data for this version of Merovane: 100%"))
      << paints.texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(services.store.database().queryInt(QStringLiteral("PRAGMA user_version")), LocalLayout::latestVersion());
  EXPECT_EQ(services.store.loadAppSetting(QStringLiteral("filler-4499")),
            QStringLiteral("a remembered value 4499 ").repeated(4));
}

TEST(StoreRoomScreens, TheHomePageTellsTheOwnerWhatToDoFromEightyPercentOfTheLimit) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  writeGuestStore(folder.path());
  ShellTestWorld world(folder.path());
  HomePage* home = world.start();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(world.services.state.offlineMode);
  auto* banner = home->findChild<StorageRoomBanner*>(QStringLiteral("storageRoomBanner"));
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible()) << "a store far from its limit says nothing";

  // The same file against a limit it fills to 85 %: seen when the home page comes back in view.
  SqliteDatabase& database = world.services.store.database();
  const std::int64_t fileBytes = database.queryInt("PRAGMA page_count") * database.queryInt("PRAGMA page_size");
  database.setSizeLimit(fileBytes * 100 / 85, 0);
  home->navigation().navigateTo(QStringLiteral("sale"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.top() != home; }, 5000));
  ASSERT_TRUE(world.root->navigator().pop());
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.top() == home && banner->isVisible(); }, 5000));

  const QString text = banner->findChild<QLabel*>(QStringLiteral("storageRoomText"))->text();
  EXPECT_EQ(text, world.services.state.storageRoomNotice().value_or(QString()));
  for (const char* words : {"85% full", "deleting still works", "sync to the cloud", "contact Merovane support"})
    EXPECT_TRUE(text.contains(QLatin1String(words))) << text.toStdString();
  QTest::qWait(1000);  // the page's layout gives the strip its room, the quick actions theirs after it
  EXPECT_GT(banner->geometry().top(), 0) << "the strip stands under the bar";
  saveScreenshot(*world.root, "shell", "home_room_notice_1280x720");
  world.root->resize(420, 800);
  QTest::qWait(500);
  saveScreenshot(*world.root, "shell", "home_room_notice_420x800");
}

}  // namespace
