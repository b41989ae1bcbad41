/*
 * Shows a splash at a wide and a small size and checks that its first-paint signal comes exactly
 * once.
 */
#include "common/screenshots.h"
#include "ui/shell/splash_screen.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SplashScreen, ReportsItsFirstFrameOnce) {
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    SplashScreen splash;
    QSignalSpy painted(&splash, &SplashScreen::firstFramePainted);
    splash.resize(size);
    splash.show();
    ASSERT_TRUE(painted.wait(5000));
    splash.update();
    // The wait runs the event loop, where the requested repaint happens.
    QTest::qWait(20);
    EXPECT_EQ(painted.count(), 1);
    saveScreenshot(splash, "shell", QStringLiteral("splash_%1x%2").arg(size.width()).arg(size.height()));
  }
}

}  // namespace
