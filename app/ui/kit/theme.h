#pragma once

#include "domain/font_choice.h"

#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QObject;
class ChangeNotifier;
template <class T>
class ValueNotifier;

// The application's look: a palette derived from the accent colour (theme_colors.h) on a light
// grey page background, dense input fields outlined with a 1-pixel black border and corner
// radius 4, and the text font chosen in the font settings.
class Theme {
public:
  static QPalette palette();
  static QString styleSheet();
  // The English family chosen, with the chosen Urdu families behind it for Urdu text.
  static QFont font(const FontSettings& fonts);

  // Sets the Fusion style, the palette, the style sheet and the font on the whole application,
  // and the boxes' wheel rule (box_wheel.h).
  // `screenRules` are the screens' own rules (ScreenRules::all()), set with the theme's: a rule in
  // the application's sheet is read once, where a sheet set on a widget is read again for every
  // widget made.
  static void apply(QApplication& app, const FontSettings& fonts, const QString& screenRules);
  // apply() now and again whenever `fonts` changes, until `context` is destroyed.
  static void applyFollowing(QApplication& app, ValueNotifier<FontSettings>& fonts, const QString& screenRules,
                             QObject* context);
  // The same, and again whenever `fontsAdded` notifies: a family registered at run time is then
  // picked up by every widget at once.
  static void applyFollowing(QApplication& app, ValueNotifier<FontSettings>& fonts, ChangeNotifier& fontsAdded,
                             const QString& screenRules, QObject* context);
};
