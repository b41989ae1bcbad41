// A program built from a few of the application's sources (the async core under the sanitizers)
// has no screens and no theme to draw them in.
#ifndef MEROVANE_TESTS_WITHOUT_THEME
#include "ui/kit/theme.h"
#include "ui/shell/screen_rules.h"
#endif

#include <QApplication>
#include <gtest/gtest.h>

// Qt's PDF module keeps a few bytes of its PDF engine, set up with the first document read, for
// the life of the process where the leak checker cannot reach them; they are not ours to free.
// Anything else that leaks is still reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6Pdf.so\n"; }

// One Qt application object per test program: widgets tests need QApplication,
// and the event loop drives every asynchronous task. Screens are tested, and pictured, in the
// application's own look: its style, palette, font and style sheet.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#ifndef MEROVANE_TESTS_WITHOUT_THEME
  Theme::apply(app, FontSettings(), ScreenRules::all());
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
