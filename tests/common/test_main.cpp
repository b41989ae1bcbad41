#include <QApplication>
#include <gtest/gtest.h>

// One Qt application object per test program: widgets tests need QApplication,
// and the event loop drives every asynchronous task.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
