// The window and its splash come before the start-up's load: launching the shell loads nothing,
// the first frame on screen shows the splash with nothing loaded yet, and the start-up then runs
// to the home page behind it. The books, read away from the UI thread, are held when home shows.

#include "app_launch.h"
#include "app_services.h"
#include "state/app_state.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "ui/kit/navigator.h"
#include "ui/shell/home_page.h"
#include "ui/shell/shell_root.h"
#include "ui/shell/splash_screen.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// What the shell showed in the first paint of its window on screen.
class FirstFrameRecorder : public QObject {
public:
  FirstFrameRecorder(ShellRoot* root, AppState& state) : root_(root), state_(state) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool seen = false;
  bool splashShown = false;
  bool startUpHadRun = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QWindow* handle = root_->window()->windowHandle();
    if (!seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == root_->window() && handle && handle->isExposed()) {
      seen = true;
      splashShown = qobject_cast<SplashScreen*>(root_->navigator().top()) != nullptr;
      startUpHadRun = !state_.appVersion.isEmpty();
    }
    return false;
  }

private:
  ShellRoot* root_;
  AppState& state_;
};

TEST(StartBehindWindow, TheSplashIsOnScreenBeforeTheStartUpLoads) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  AppServices services({.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()}, nullptr);
  QMainWindow window;
  window.resize(1280, 720);
  ShellRoot* root = launchShell(&window, services, UiMotion::off());
  FirstFrameRecorder recorder(root, services.state);
  QCoreApplication::processEvents();
  EXPECT_TRUE(services.state.appVersion.isEmpty()) << "nothing is loaded while the window is not on screen";

  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<HomePage*>(root->navigator().top()) != nullptr; }, 30000));
  EXPECT_TRUE(recorder.seen);
  EXPECT_TRUE(recorder.splashShown);
  EXPECT_FALSE(recorder.startUpHadRun) << "the first frame comes before the start-up's load";
  EXPECT_FALSE(services.state.appVersion.isEmpty());
}

// The last session was the guest offline mode with its books on this computer: the start-up reads
// them and home shows with them held, the splash painted on the way.
TEST(StartBehindWindow, HomeShowsWithTheBooksTheStartUpRead) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString guest = QStringLiteral("offline_guest");
  {
    LocalDatabase database(folder.path());
    LocalStorageService store(database);
    store.init();
    store.saveAppSetting(QStringLiteral("offline_mode"), QStringLiteral("true"));
    store.saveAppSetting(QStringLiteral("offline_owner_uid"), guest);
    store.setScope(guest);
    QList<Party> parties{Party::create(QStringLiteral("Karachi Traders"), QString(), QStringLiteral("p1"))};
    store.saveParties(parties);
    QList<Customer> customers{Customer::create(QStringLiteral("Ali"), QStringLiteral("0300"))};
    store.saveCustomers(customers);
  }
  AppServices services({.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()}, nullptr);
  QMainWindow window;
  window.resize(1280, 720);
  ShellRoot* root = launchShell(&window, services, UiMotion::off());
  FirstFrameRecorder recorder(root, services.state);
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<HomePage*>(root->navigator().top()) != nullptr; }, 30000));
  EXPECT_TRUE(recorder.splashShown);
  EXPECT_TRUE(services.state.offlineMode);
  ASSERT_EQ(services.state.parties.size(), 1);
  EXPECT_EQ(services.state.parties[0].name, "Karachi Traders");
  ASSERT_EQ(services.state.customers.size(), 1);
  EXPECT_EQ(services.state.customers[0].name, "Ali");
}

}  // namespace
