#pragma once

// The styles of single widgets, built from the theme's tokens (theme_colors.h, theme_metrics.h),
// and the rules the kit's role tables and the screens' rules are made of. A look a role names
// (text_roles.h, surface_roles.h, button_roles.h, chip_roles.h, field_roles.h, bar_roles.h) is set
// through its role; a screen calls a style here only for a look whose colour comes from data at run
// time. No colour, size or style sheet is typed anywhere else. Every style of a control that takes
// focus draws the focus ring.

#include <QRgb>
#include <QVariant>
#include <QString>

class QLabel;
class QWidget;

namespace ThemeStyle {

// A colour as a style-sheet value ("#rrggbb", or "rgba(…)" when not opaque).
QString css(QRgb colour);

// Text of a label: its pixel size and weight (0 keeps the inherited one) and colour.
void text(QWidget* label, int pixelSize, int weight, QRgb colour);
// The widget's own background, with an optional 1-pixel border (0: none) and corner radius. The
// rule names the widget by its object name (or its class), so children keep their own look.
void surface(QWidget* widget, QRgb fill, QRgb border = 0, int radius = 0);
// A small rounded label, for rules (a label names a ChipRole instead).
struct Chip {
  QRgb text = 0;
  QRgb fill = 0;
  QRgb border = 0;
  int pixelSize = 0;
  int weight = 0;
  int radius = 0;
  QString padding = QStringLiteral("2px 8px");
};

// The same looks as rules for `selector` (one simple selector: a type, name, property or child
// selector, no list), for one sheet on a parent that styles all its parts at once. Each part
// that has a sheet of its own is parsed and polished on its own, and a combo box handed a sheet
// builds its drop-down list then and there.
namespace Rules {
// The widget's own background (surface() above; the widget needs Qt::WA_StyledBackground).
QString surface(const QString& selector, QRgb fill, QRgb border = 0, int radius = 0);
QString chip(const QString& selector, const Chip& chip);
QString text(const QString& selector, int pixelSize, int weight, QRgb colour);
QString italicText(const QString& selector, QRgb colour);
// Buttons. Filled: white text on `fill`; outlined: text and border in colours; tonal: a light fill
// with dark text; text: coloured text only, a tint under the pointer; round: a flat round tool
// button with a shade under the pointer and while pressed; bare: a tool button with no frame (an
// icon in a field or a bar). `padding` is a style-sheet padding ("8px 16px"); empty leaves the
// button's own. Each of these draws the focus ring.
QString filledButton(const QString& selector, int radius, QRgb fill, QRgb disabledFill, const QString& padding = {});
QString outlinedButton(const QString& selector, int radius, QRgb text, QRgb border, QRgb disabledText,
                       QRgb disabledBorder = 0, const QString& padding = {});
QString tonalButton(const QString& selector, int radius, QRgb fill, QRgb text, QRgb disabledText);
QString bareToolButton(const QString& selector, QRgb hoverFill = 0, int radius = 0, int padding = 0);
QString textButton(const QString& selector, QRgb colour, int weight, int padding, QRgb disabledText = 0);
QString roundToolButton(const QString& selector, int radius);
// A chip of a ChoiceChips row: outlined, filled in the accent's tint while chosen; with a
// disabled fill, greyed while disabled.
QString choiceChip(const QString& selector, QRgb disabledText = 0, QRgb disabledFill = 0);
// A push button that paints itself (a tile): the theme's button rule would give it a plain
// button's minimum height on polish; this keeps `minimumHeight` (besides the padding).
QString paintedButton(const QString& selector, int minimumHeight);
// A line edit in the theme's field look (outline, radius, focus outline) with its own padding and
// text size (0 keeps the inherited one), optionally showing passwords as bullets.
QString field(const QString& selector, int padding, int pixelSize = 0, bool bullets = false);
// A combo box in the look of field() with the same padding, for a choice beside text fields.
QString fieldComboBox(const QString& selector, int padding);
// A bar's background with a line along its foot (or its top).
QString bar(const QString& selector, QRgb fill, QRgb line, bool lineAtTop = false);
// A dividing line (a QFrame) in `colour`.
QString rule(const QString& selector, QRgb colour);
// A rounded panel filled with a diagonal gradient from `from` to `to`.
QString gradientSurface(const QString& selector, QRgb from, QRgb to, int radius);
// A progress bar: its track and chunk.
QString progressBar(const QString& selector, QRgb track, QRgb chunk, int radius = 0);
// A combo box without a frame, in `colour` at `pixelSize`.
QString bareComboBox(const QString& selector, QRgb colour, int pixelSize);
// `rules` for the widgets inside `scope` only: every selector of every rule is put under it, so
// that a screen's rules can join the application's sheet without reaching other screens.
QString scoped(const QString& scope, const QString& rules);
}  // namespace Rules

// Sets the property that a parent's sheet picks the widget's look by (a rule such as
// `QLabel#total[accent="credit"]`). A widget already polished takes the rule of its new value
// only when polished again, which this does when the value changed.
void setLookProperty(QWidget* widget, const char* name, const QVariant& value);

// Rich text of one icon glyph in `colour` at `pixelSize`, for a label.
QString glyphText(const QString& iconName, int pixelSize, QRgb colour = 0);

}  // namespace ThemeStyle
