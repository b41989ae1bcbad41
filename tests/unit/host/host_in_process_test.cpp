// Runs the host's own code in this test process against the real application library of the
// build, closing the main window as soon as it is shown.

#include "unit/host/host_test_support.h"
#include "app_entry.h"
#include "host_runner.h"
#include "host_window.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SeenWindow {
  bool shown = false;
  QString title;
  QString contentName;
};

// Runs the host with `arguments`; closes its window once it is visible and notes what it saw.
int runAndClose(const QString& programDirectory, const std::vector<std::string>& arguments, SeenWindow* seen) {
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<HostWindow*>(widget);
      if (window == nullptr || !window->isVisible()) continue;
      seen->shown = true;
      seen->title = window->windowTitle();
      seen->contentName = window->centralWidget() ? window->centralWidget()->objectName() : QString();
      closer.stop();
      window->close();
    }
  });
  closer.start();
  // Guards against a window that never shows; the test then fails on the code.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(120000);
  return runHost(programDirectory, arguments);
}

class HostInProcessTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(buildDirectory().isEmpty()) << "MEROVANE_BUILD_DIR names the build folder";
    // The real application builds its services over the user's data folder: keep it in here.
    ASSERT_TRUE(dataHome_.isValid());
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
  }
  void TearDown() override {
    if (previousDataHome_.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", previousDataHome_);
  }

private:
  QTemporaryDir dataHome_;
  QByteArray previousDataHome_;
};

TEST_F(HostInProcessTest, ApplicationLibraryOfTheBuildHasTheEntryPoint) {
  QString error;
  EXPECT_NE(loadApplicationEntry(buildDirectory() + QStringLiteral("/data"), &error), nullptr) << error.toStdString();

  QTemporaryDir empty;
  EXPECT_EQ(loadApplicationEntry(empty.path(), &error), nullptr);
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(HostInProcessTest, RealApplicationReceivesTheArgumentsAndClosingEndsWithZero) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"one", "two"}, "one and two"},
      {{}, "none"},
  };
  for (const auto& [arguments, name] : cases) {
    SeenWindow seen;
    EXPECT_EQ(runAndClose(buildDirectory(), arguments, &seen), 0) << name;
    EXPECT_EQ(applicationArguments(), arguments) << name;
    EXPECT_TRUE(seen.shown) << name;
    EXPECT_EQ(seen.title, QStringLiteral("merovane"));
    EXPECT_EQ(seen.contentName, QStringLiteral("merovaneRoot")) << "the application built the window's content";
  }
}

TEST_F(HostInProcessTest, MissingApplicationEndsWithOneWithoutAWindow) {
  QTemporaryDir programWithoutData;
  SeenWindow seen;
  testing::internal::CaptureStderr();
  const int code = runAndClose(programWithoutData.path(), {"one"}, &seen);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(errors.rfind(std::string(kCreateFailedMessage) + "\n", 0), 0u) << errors;
  EXPECT_FALSE(seen.shown);
}

}  // namespace
