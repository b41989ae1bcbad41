#include "ui/kit/theme.h"

#include "base/value_notifier.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/theme_colors.h"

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
    palette.setColor(group, QPalette::AlternateBase, colour(0xFFF0F0F4));
    palette.setColor(group, QPalette::Text, colour(kText));
    palette.setColor(group, QPalette::PlaceholderText, colour(0xFF73777F));
    palette.setColor(group, QPalette::Button, colour(kSurface));
    palette.setColor(group, QPalette::ButtonText, colour(kAccent));
    palette.setColor(group, QPalette::Highlight, colour(kAccent));
    palette.setColor(group, QPalette::HighlightedText, colour(kSurface));
    palette.setColor(group, QPalette::Link, colour(kAccent));
    palette.setColor(group, QPalette::ToolTipBase, colour(kSnackBackground));
    palette.setColor(group, QPalette::ToolTipText, colour(kSnackText));
  }
  const QColor disabledText = colour(0x611A1C1E);  // the text colour at 38 %
  palette.setColor(QPalette::Disabled, QPalette::Window, colour(kPageBackground));
  palette.setColor(QPalette::Disabled, QPalette::Base, colour(kPageBackground));
  palette.setColor(QPalette::Disabled, QPalette::Button, colour(kPageBackground));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  return palette;
}

QString Theme::styleSheet() {
  using namespace theme_colors;
  const QString accent = colour(kAccent).name();
  const QString error = colour(kError).name();
  // Input fields: dense, 1-pixel black outline, radius 4; the focused field is outlined in the
  // accent colour, 2 pixels wide with the padding one pixel smaller so nothing moves.
  return QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {"
             " background: #ffffff; border: 1px solid #000000; border-radius: 4px; padding: 6px 8px;"
             " selection-background-color: %1; }"
             "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {"
             " border: 2px solid %1; padding: 5px 7px; }"
             "QLineEdit:disabled, QLineEdit:read-only { background: #f5f5f5; }"
             "QPushButton { border: none; border-radius: 16px; padding: 8px 16px; min-height: 20px; color: %1; "
             "font-weight: 600; }"
             "QPushButton:hover { background: rgba(30, 144, 255, 20); }"
             "QPushButton:disabled { color: rgba(26, 28, 30, 97); }"
             "QPushButton[role=\"primary\"] { background: %1; color: #ffffff; }"
             "QPushButton[role=\"primary\"]:disabled { background: rgba(26, 28, 30, 31); color: rgba(26, 28, 30, 97); }"
             "QPushButton[role=\"destructive\"] { color: %2; }"
             "QDialog { background: #ffffff; }")
      .arg(accent, error);
}

QFont Theme::font(const FontSettings& fonts) {
  QFont font = englishTextTheme(fonts.english, urduFallback(fonts.urdu));
  font.setPixelSize(14);
  return font;
}

void Theme::apply(QApplication& app, const FontSettings& fonts) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  app.setPalette(palette());
  app.setFont(font(fonts));
  app.setStyleSheet(styleSheet());
}

void Theme::applyFollowing(QApplication& app, ValueNotifier<FontSettings>& fonts, QObject* context) {
  apply(app, fonts.value());
  fonts.addListener(context, [&app, &fonts] { apply(app, fonts.value()); });
}

void Theme::applyFollowing(QApplication& app, ValueNotifier<FontSettings>& fonts, ChangeNotifier& fontsAdded,
                           QObject* context) {
  applyFollowing(app, fonts, context);
  fontsAdded.addListener(context, [&app, &fonts] { apply(app, fonts.value()); });
}
