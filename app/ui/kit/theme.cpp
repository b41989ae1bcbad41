#include "ui/kit/theme.h"

#include "base/value_notifier.h"
#include "ui/kit/box_wheel.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/look_roles.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QApplication>
#include <QStyleFactory>

namespace {
QColor colour(QRgb argb) { return QColor::fromRgba(argb); }
}  // namespace

QPalette Theme::palette() {
  using namespace theme_colors;
  QPalette palette;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, colour(kPageBackground));
    palette.setColor(group, QPalette::WindowText, colour(kText));
    palette.setColor(group, QPalette::Base, colour(kSurface));
    palette.setColor(group, QPalette::AlternateBase, colour(kAlternateSurface));
    palette.setColor(group, QPalette::Text, colour(kText));
    palette.setColor(group, QPalette::PlaceholderText, colour(kPlaceholderText));
    palette.setColor(group, QPalette::Button, colour(kSurface));
    palette.setColor(group, QPalette::ButtonText, colour(kAccentText));
    palette.setColor(group, QPalette::Highlight, colour(kAccent));
    palette.setColor(group, QPalette::HighlightedText, colour(kSurface));
    palette.setColor(group, QPalette::Link, colour(kAccentText));
    palette.setColor(group, QPalette::ToolTipBase, colour(kSnackBackground));
    palette.setColor(group, QPalette::ToolTipText, colour(kSnackText));
  }
  const QColor disabledText = colour(kDisabledTextShade);
  palette.setColor(QPalette::Disabled, QPalette::Window, colour(kPageBackground));
  palette.setColor(QPalette::Disabled, QPalette::Base, colour(kPageBackground));
  palette.setColor(QPalette::Disabled, QPalette::Button, colour(kPageBackground));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  return palette;
}

namespace {

// Thin flat scroll bars: a rounded grey handle on a clear track, without arrows. Flat fills are
// also what keeps a scroll bar cheap to repaint: the default style's gradients are drawn line by
// line, and a list's full-height bar is repainted after every change of its rows.
QString scrollBarRules() {
  using namespace theme_colors;
  using ThemeStyle::css;
  return QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }"
             "QScrollBar::handle { background: %1; border-radius: 3px; margin: 2px; }"
             "QScrollBar::handle:vertical { min-height: 32px; }"
             "QScrollBar::handle:horizontal { min-width: 32px; }"
             "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
      .arg(css(kGrey), css(kGrey700));
}

// A field's drop-down and spin buttons drawn bare, with arrows of their own: under a sheet that
// borders the field, the default style draws them with its own frame, a dark edge and a cut arrow
// inside the field's outline. A date with a calendar is drawn as a drop-down box.
// A check box in the role of a switch (an on/off setting, not a tick in a list) is drawn as a
// switch: a track with its knob at the left when off and at the right, in the accent colour, when on.
// A list tile holds a title over a line of text: its height, padding included.
constexpr int kTileHeight = 2 * theme_metrics::kSpaceXXLarge + theme_metrics::kSpaceMedium;

QString switchRules() {
  return QStringLiteral(
      "QCheckBox[role=\"switch\"]::indicator { width: 36px; height: 20px; image: url(:/kit/switch_off.svg); }"
      "QCheckBox[role=\"switch\"]::indicator:checked { image: url(:/kit/switch_on.svg); }");
}

QString fieldButtonRules() {
  return QStringLiteral(
      "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 24px; }"
      "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { border: none; width: 20px; }"
      "QAbstractSpinBox::up-arrow { image: url(:/kit/spin_up.svg); width: 10px; height: 10px; }"
      "QAbstractSpinBox::down-arrow { image: url(:/kit/combo_arrow.svg); width: 10px; height: 10px; }"
      "QComboBox::down-arrow, QDateEdit::down-arrow { image: url(:/kit/combo_arrow.svg); width: 12px; height: 12px; }");
}

}  // namespace

QString Theme::styleSheet() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using ThemeStyle::css;
  // Input fields: dense, 1-pixel black outline, radius 4; the focused field is outlined in the
  // accent colour, 2 pixels wide with the padding one pixel smaller so nothing moves. A focused
  // button shows the focus ring in place of its border, its padding again one ring smaller.
  return QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {"
             " background: %3; border: 1px solid %4; border-radius: %5px; padding: 6px 8px;"
             " selection-background-color: %1; }"
             "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {"
             " border: 2px solid %1; padding: 5px 7px; }"
             "QLineEdit:disabled, QLineEdit:read-only { background: %6; }"
             "QPushButton { border: none; border-radius: %7px; padding: 8px 16px; min-height: 20px; color: %2; "
             "font-weight: %8; }"
             "QPushButton:hover { background: %9; }"
             "QPushButton:disabled { color: %10; }"
             "QPushButton:focus { border: %11px solid %12; padding: 6px 14px; }"
             "QPushButton[role=\"primary\"] { background: %2; color: %3; }"
             "QPushButton[role=\"primary\"]:disabled { background: %13; color: %10; }"
             "QPushButton[role=\"destructive\"] { color: %14; }"
             "QPushButton[role=\"caution\"] { color: %20; }"
             "QToolButton:focus, QCheckBox:focus, QRadioButton:focus { border: %11px solid %12; border-radius: %5px; }"
             "QDialog { background: %3; }"
             // A list tile: a whole row pressed as one button, its words in labels of their own.
             "QPushButton[role=\"tile\"], QPushButton[role=\"tile\"]:focus { padding: 0; text-align: left; "
             "border-radius: %15px; min-height: %21px; }"
             "QPushButton[role=\"tile\"]:!focus { border: 1px solid %16; }"
             "QLabel#tileTitle { font-weight: %8; font-size: %17px; }"
             "QLabel#tileSubtitle { color: %18; }"
             "QLabel#dialogTitle { font-size: %19px; font-weight: %8; }")
      .arg(css(kAccent), css(kAccentText), css(kSurface), css(kOutline))
      .arg(kRadiusField)
      .arg(css(kPageBackground))
      .arg(kRadiusButton)
      .arg(kWeightSemiBold)
      .arg(css(kAccentHoverShade), css(kDisabledTextShade))
      .arg(kFocusRingWidth)
      .arg(css(kFocusRing), css(kDisabledFillShade), css(kError))
      .arg(kRadiusMedium)
      .arg(css(kDivider))
      .arg(kTextSubtitle)
      .arg(css(kSecondaryText))
      .arg(kTextTitle)
      .arg(css(kCautionText))
      .arg(kTileHeight) + fieldButtonRules() + switchRules() + scrollBarRules() + SurfaceRoles::sheetRules() +
         TextRoles::sheetRules() + ButtonRoles::sheetRules() + LookRoles::sheetRules();
}

QFont Theme::font(const FontSettings& fonts) {
  QFont font = englishTextTheme(fonts.english, urduFallback(fonts.urdu));
  font.setPixelSize(theme_metrics::kTextBody);
  return font;
}

void Theme::apply(QApplication& app, const FontSettings& fonts, const QString& screenRules) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  app.setPalette(palette());
  app.setFont(font(fonts));
  app.setStyleSheet(styleSheet() + screenRules);
  keepWheelOffUnfocusedBoxes(app);
}

void Theme::applyFollowing(QApplication& app, ValueNotifier<FontSettings>& fonts, const QString& screenRules,
                           QObject* context) {
  apply(app, fonts.value(), screenRules);
  fonts.addListener(context, [&app, &fonts, screenRules] { apply(app, fonts.value(), screenRules); });
}

void Theme::applyFollowing(QApplication& app, ValueNotifier<FontSettings>& fonts, ChangeNotifier& fontsAdded,
                           const QString& screenRules, QObject* context) {
  applyFollowing(app, fonts, screenRules, context);
  fontsAdded.addListener(context, [&app, &fonts, screenRules] { apply(app, fonts.value(), screenRules); });
}
