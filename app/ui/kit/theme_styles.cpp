/*
 * Turns colours, sizes and selectors into Qt style-sheet text, and applies some of it to widgets
 * directly. Small helpers write single declarations, the functions in Rules wrap them in a
 * selector with its states, and css() turns each colour into text. text() and surface() set a
 * sheet on one widget, while Rules only returns strings for a caller to join into a larger sheet.
 * setLookProperty serves such shared sheets by making a widget pick its rule again. In many
 * optional colour arguments 0 means "leave this out"; opaque black is 0xff000000, so it can still
 * be asked for.
 */
#include "ui/kit/theme_styles.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QColor>
#include <QLabel>
#include <QStyle>

namespace ThemeStyle {

namespace {

using namespace theme_colors;
using namespace theme_metrics;

// Each declaration starts with a space so that pieces can be joined without separators, and
// callers trim the result where it comes first. A size or weight of 0 writes nothing, which leaves
// the inherited value in force: (14, 0) gives only " font-size: 14px;".
QString fontRules(int pixelSize, int weight) {
  QString rules;
  if (pixelSize > 0) rules += QStringLiteral(" font-size: %1px;").arg(pixelSize);
  if (weight > 0) rules += QStringLiteral(" font-weight: %1;").arg(weight);
  return rules;
}

// The focus ring of a control: a 2-pixel outline in the ring colour on its own border.
QString focusRule(const QString& selector) {
  // Callers append this rule last. Qt lets the later of two equally specific rules win, so the
  // ring also shows on a focused button that is under the pointer, and it replaces a "border:
  // none" from the base rule.
  return QStringLiteral(" %1:focus { border: %2px solid %3; }").arg(selector).arg(kFocusRingWidth).arg(css(kFocusRing));
}

// The widget by its object name, else by its class: the rule must not reach the children.
QString selectorOf(const QWidget* widget) {
  return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                        : QStringLiteral("#") + widget->objectName();
}

QString paddingRule(const QString& padding) {
  return padding.isEmpty() ? QString() : QStringLiteral(" padding: %1;").arg(padding);
}

QString textDeclarations(int pixelSize, int weight, QRgb colour) {
  QString rules = fontRules(pixelSize, weight);
  if (colour != 0) rules += QStringLiteral(" color: %1;").arg(css(colour));
  return rules.trimmed();
}

QString italicDeclarations(QRgb colour) { return QStringLiteral("font-style: italic; color: %1;").arg(css(colour)); }

// Text and fill are written whatever their value, unlike the border. A Chip whose colours are left
// at 0 is therefore drawn in fully transparent ones, so set both.
QString chipDeclarations(const Chip& chip) {
  QString rules = fontRules(chip.pixelSize, chip.weight);
  rules += QStringLiteral(" color: %1; background: %2;").arg(css(chip.text), css(chip.fill));
  if (chip.border != 0) rules += QStringLiteral(" border: 1px solid %1;").arg(css(chip.border));
  rules += QStringLiteral(" border-radius: %1px; padding: %2;").arg(chip.radius).arg(chip.padding);
  return rules.trimmed();
}

}  // namespace

// fromRgba is needed because building a QColor straight from a QRgb drops the alpha. The alpha is
// written from 0 to 255 as Qt style sheets take it, not as a fraction: 0x1A0000FF becomes "rgba(0,
// 0, 255, 26)".
QString css(QRgb colour) {
  const QColor c = QColor::fromRgba(colour);
  if (c.alpha() == 255) return c.name();
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The sheet is bare declarations without a selector, which Qt applies to the widget and its
// children alike, so this suits labels rather than containers. It replaces whatever sheet the
// widget had, and with all three values 0 it clears it.
void text(QWidget* label, int pixelSize, int weight, QRgb colour) {
  const QString rules = textDeclarations(pixelSize, weight, colour);
  // Setting a style sheet polishes the widget again even when nothing changed, and pages restyle
  // their labels at every refresh (a balance after each save).
  if (label->styleSheet() != rules) label->setStyleSheet(rules);
}

// A plain QWidget paints a style-sheet background only with this attribute set. Give the widget
// its object name before the call: the selector is written into the sheet as text, so a later
// rename leaves the rule matching nothing.
void surface(QWidget* widget, QRgb fill, QRgb border, int radius) {
  widget->setAttribute(Qt::WA_StyledBackground);
  widget->setStyleSheet(Rules::surface(selectorOf(widget), fill, border, radius));
}

namespace Rules {

QString surface(const QString& selector, QRgb fill, QRgb border, int radius) {
  QString rules = QStringLiteral("background: %1;").arg(css(fill));
  if (border != 0) rules += QStringLiteral(" border: 1px solid %1;").arg(css(border));
  if (radius > 0) rules += QStringLiteral(" border-radius: %1px;").arg(radius);
  return QStringLiteral("%1 { %2 }").arg(selector, rules);
}

QString chip(const QString& selector, const Chip& chip) {
  return QStringLiteral("%1 { %2 }").arg(selector, chipDeclarations(chip));
}

QString text(const QString& selector, int pixelSize, int weight, QRgb colour) {
  return QStringLiteral("%1 { %2 }").arg(selector, textDeclarations(pixelSize, weight, colour));
}

QString italicText(const QString& selector, QRgb colour) {
  return QStringLiteral("%1 { %2 }").arg(selector, italicDeclarations(colour));
}

// The selector and colours go in through one arg() call, and each later arg() fills the lowest
// marker still left. A selector or padding must therefore not contain a percent sign followed by a
// digit. An empty padding turns %5 into nothing, and the text colour stays the same while
// disabled.
QString filledButton(const QString& selector, int radius, QRgb fill, QRgb disabledFill, const QString& padding) {
  return QStringLiteral("%1 { background: %2; color: %3; border: none; border-radius: %4px;%5"
                        " font-weight: %6; } %1:disabled { background: %7; }")
             .arg(selector, css(fill), css(kSurface))
             .arg(radius)
             .arg(paddingRule(padding))
             .arg(kWeightSemiBold)
             .arg(css(disabledFill)) +
         focusRule(selector);
}

QString outlinedButton(const QString& selector, int radius, QRgb text, QRgb border, QRgb disabledText,
                       QRgb disabledBorder, const QString& padding) {
  QString disabled = QStringLiteral("color: %1;").arg(css(disabledText));
  // Without a disabled border colour the normal one stays, since the disabled rule only overrides
  // what it names.
  if (disabledBorder != 0) disabled += QStringLiteral(" border-color: %1;").arg(css(disabledBorder));
  return QStringLiteral(
             "%1 { background: %2; color: %3; border: 1px solid %4; border-radius: %5px;%6"
             " font-weight: %7; } %1:disabled { %8 }")
             .arg(selector, css(kSurface), css(text), css(border))
             .arg(radius)
             .arg(paddingRule(padding))
             .arg(kWeightSemiBold)
             .arg(disabled) +
         focusRule(selector);
}

QString tonalButton(const QString& selector, int radius, QRgb fill, QRgb text, QRgb disabledText) {
  return QStringLiteral("%1 { background: %2; color: %3; border: none; border-radius: %4px;"
                        " font-weight: %5; } %1:disabled { color: %6; }")
             .arg(selector, css(fill), css(text))
             .arg(radius)
             .arg(kWeightSemiBold)
             .arg(css(disabledText)) +
         focusRule(selector);
}

QString bareToolButton(const QString& selector, QRgb hoverFill, int radius, int padding) {
  QString rules = QStringLiteral("%1 { border: none; border-radius: %2px; padding: %3px; }").arg(selector).arg(radius).arg(padding);
  if (hoverFill != 0) rules += QStringLiteral(" %1:hover { background: %2; }").arg(selector, css(hoverFill));
  return rules + focusRule(selector);
}

// The corner radius appears in the hover rule alone, because the background is transparent until
// then. fontRules gets size 0 so that only the weight is written, and a weight of 0 leaves that
// out too.
QString textButton(const QString& selector, QRgb colour, int weight, int padding, QRgb disabledText) {
  QString rules = QStringLiteral("%1 { color: %2; background: transparent; border: none; padding: %3px;%4 }"
                                 " %1:hover { background: %5; border-radius: %6px; }")
                      .arg(selector, css(colour))
                      .arg(padding)
                      .arg(fontRules(0, weight), css(kAccentHoverShade))
                      .arg(kRadiusMedium);
  if (disabledText != 0) rules += QStringLiteral(" %1:disabled { color: %2; }").arg(selector, css(disabledText));
  return rules + focusRule(selector);
}

// The pressed rule has to follow the hover rule: a button held down by the mouse is also under the
// pointer, both rules are equally specific, and the later one wins.
QString roundToolButton(const QString& selector, int radius) {
  return QStringLiteral("%1 { border: none; border-radius: %2px; background: transparent; }"
                        " %1:hover { background: %3; }"
                        " %1:pressed { background: %4; }")
             .arg(selector)
             .arg(radius)
             .arg(css(kHoverShade), css(kPressedShade)) +
         focusRule(selector);
}

QString choiceChip(const QString& selector, QRgb disabledText, QRgb disabledFill) {
  QString rules = QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; border-radius: %5px;"
                                 " padding: 6px 14px; }"
                                 " %1:checked { background: %6; color: %7; border-color: %8; font-weight: %9; }")
                      .arg(selector, css(kSurface), css(kBodyText), css(kBorder))
                      .arg(kRadiusMedium)
                      .arg(css(kAccentContainer), css(kOnTonalContainer), css(kAccentText))
                      .arg(kWeightSemiBold);
  // This rule comes after the checked one so that a chosen chip still turns grey when disabled,
  // though it keeps its bold weight. The fill alone decides whether the rule is written, so a
  // disabled text colour has no effect without it, and a fill needs a text colour beside it.
  if (disabledFill != 0) {
    rules += QStringLiteral(" %1:disabled { color: %2; background: %3; border-color: %3; }")
                 .arg(selector, css(disabledText), css(disabledFill));
  }
  return rules;
}

QString paintedButton(const QString& selector, int minimumHeight) {
  return QStringLiteral("%1 { min-height: %2px; }").arg(selector).arg(minimumHeight);
}

// The first piece leaves its brace open so that the bullet setting can still join it; the next
// piece closes it. The focus rule follows the read-only one and wins on the border, so a focused
// read-only field shows the accent outline on its grey background. With padding 8 the edge takes 1
// + 8 = 9 pixels at rest and 2 + 7 = 9 when focused.
QString field(const QString& selector, int padding, int pixelSize, bool bullets) {
  QString rules = QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: %4px; padding: %5px;%6")
                      .arg(selector, css(kSurface), css(kOutline))
                      .arg(kRadiusField)
                      .arg(padding)
                      .arg(fontRules(pixelSize, 0));
  // The property takes the character's Unicode number, here the bullet. It only picks the
  // character drawn, so the line edit must itself be in password mode.
  if (bullets) rules += QStringLiteral(" lineedit-password-character: 8226;");
  // A field that takes no typing (a locked row) is grey, as every other read-only field is, so it
  // does not look editable. The focused field keeps its size: the 2-pixel outline takes one pixel
  // of the padding.
  rules += QStringLiteral(" } %1:read-only { background: %4; border-color: %5; }"
                          " %1:focus { border: 2px solid %2; padding: %3px; }")
               .arg(selector, css(kAccent))
               .arg(std::max(0, padding - 1))
               .arg(css(kPageBackground), css(kBorderLight));
  return rules;
}

QString bar(const QString& selector, QRgb fill, QRgb line, bool lineAtTop) {
  return QStringLiteral("%1 { background: %2; border-%3: 1px solid %4; }")
      .arg(selector, css(fill), lineAtTop ? QStringLiteral("top") : QStringLiteral("bottom"), css(line));
}

QString rule(const QString& selector, QRgb colour) { return QStringLiteral("%1 { color: %2; }").arg(selector, css(colour)); }

// The gradient's coordinates are fractions of the widget's box, so it runs from the top left
// corner to the bottom right at whatever size the panel has.
QString gradientSurface(const QString& selector, QRgb from, QRgb to, int radius) {
  return QStringLiteral("%1 { border-radius: %2px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                        "stop:0 %3, stop:1 %4); }")
      .arg(selector)
      .arg(radius)
      .arg(css(from), css(to));
}

QString progressBar(const QString& selector, QRgb track, QRgb chunk, int radius) {
  return QStringLiteral("%1 { background: %2; border: none; border-radius: %4px; }"
                        " %1::chunk { background: %3; border-radius: %4px; }")
      .arg(selector, css(track), css(chunk))
      .arg(radius);
}

QString bareComboBox(const QString& selector, QRgb colour, int pixelSize) {
  return QStringLiteral("%1 { border: none; background: transparent; color: %2; font-size: %3px; padding: 2px 4px; }"
                        " %1:focus { border: %4px solid %5; border-radius: %6px; }")
      .arg(selector, css(colour))
      .arg(pixelSize)
      .arg(kFocusRingWidth)
      .arg(css(kFocusRing))
      .arg(kRadiusField);
}

// Walks the text one rule at a time: what lies before a "{" is split at commas and each selector
// gets the scope in front, while the block is copied as it is. With scope "#sales", "QLabel,
// QLineEdit { color: red; }" becomes "#sales QLabel, #sales QLineEdit { color: red; }". The search
// is plain text, so pass flat rules without braces or commas inside quoted values or comments.
// Text after the last complete block is dropped, and the scope widget itself is not matched, only
// what is inside it.
QString scoped(const QString& scope, const QString& rules) {
  QString out;
  qsizetype at = 0;
  while (true) {
    const qsizetype open = rules.indexOf(QLatin1Char('{'), at);
    if (open < 0) break;
    const qsizetype close = rules.indexOf(QLatin1Char('}'), open);
    if (close < 0) break;
    QStringList selectors = rules.mid(at, open - at).split(QLatin1Char(','));
    for (QString& selector : selectors) selector = scope + QLatin1Char(' ') + selector.trimmed();
    out += selectors.join(QStringLiteral(", ")) + QLatin1Char(' ') + rules.mid(open, close - open + 1) + QLatin1Char(' ');
    at = close + 1;
  }
  return out;
}

QString fieldComboBox(const QString& selector, int padding) {
  // The drop-down and its arrow are the application sheet's, as on every other box.
  return QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: %4px; padding: %5px; }"
                        " %1:focus { border: 2px solid %6; padding: %7px; }")
      .arg(selector, css(kSurface), css(kOutline))
      .arg(kRadiusField)
      .arg(padding)
      .arg(css(kAccent))
      .arg(std::max(0, padding - 1));
}

}  // namespace Rules

void setLookProperty(QWidget* widget, const char* name, const QVariant& value) {
  // Pages can call this at every refresh, because an unchanged value costs no polish.
  if (widget->property(name) == value) return;
  widget->setProperty(name, value);
  // A widget not yet polished needs no more than the property, as its first polish reads it. For
  // the others the property has to be set before the style is taken off and put on again, since
  // the rules are matched against its current value.
  if (!widget->testAttribute(Qt::WA_WState_Polished)) return;
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

// The family name sits in single quotes inside a double-quoted attribute, so it must contain
// neither kind. With colour 0 no colour is written and the glyph takes the label's own.
QString glyphText(const QString& iconName, int pixelSize, QRgb colour) {
  const QString colourRule = colour != 0 ? QStringLiteral(" color: %1;").arg(css(colour)) : QString();
  return QStringLiteral("<span style=\"font-family: '%1'; font-size: %2px;%3\">%4</span>")
      .arg(Icons::family())
      .arg(pixelSize)
      .arg(colourRule, Icons::glyph(iconName));
}

}  // namespace ThemeStyle
