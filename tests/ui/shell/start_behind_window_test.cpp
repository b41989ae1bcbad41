// The window and its splash come before the start-up's load: launching the shell loads nothing,
// the first frame on screen shows the splash with nothing loaded yet, and the start-up then runs
// to the home page behind it.

#include "app_launch.h"
#include "app_services.h"
#include "state/app_state.h"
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

}  // namespace
