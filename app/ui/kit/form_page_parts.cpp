/*
 * Builds the wide buttons and the foot bars of form pages, and writes the style rules the bars are
 * drawn by. Each bar carries a page's own object name and a shared marker property. sheetRules
 * selects by the marker, so one set of rules covers bars that pages name differently. totalBar
 * takes the empty bar from footBar and fills its row.
 */
#include "ui/kit/form_page_parts.h"

#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace FormPageParts {

using namespace theme_metrics;

namespace {
// The total bar and its amount carry these (the page names them as its own).
constexpr char kTotalBar[] = "totalBar";
constexpr char kTotalBarAmount[] = "totalBarAmount";
}  // namespace

QPushButton* actionButton(const QString& icon, const QString& text, ButtonRole role, const QString& objectName,
                          QWidget* parent) {
  auto* button = new QPushButton(Icons::icon(icon, Qt::white, 20), text, parent);
  button->setObjectName(objectName);
  setButtonRole(button, role);
  pressOnEnter(button);
  return button;
}

QHBoxLayout* actionRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->setSpacing(kSpaceMedium);
  // Equal stretch factors share the width evenly, whatever the lengths of the buttons' texts.
  for (QPushButton* button : buttons) row->addWidget(button, 1);
  return row;
}

FootBar footBar(const QString& barName, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(barName);
  bar->setProperty(kTotalBar, true);
  // A bare QWidget needs this for the style to paint the background the sheet gives it.
  bar->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(kSpaceXLarge, kSpaceMedium, kSpaceXLarge, kSpaceMedium);
  // The row was made on the bar as its layout, so the bar owns it and the page must not delete it.
  return {bar, row};
}

TotalBar totalBar(const QString& caption, const QString& barName, const QString& amountName, QWidget* parent) {
  const auto [bar, row] = footBar(barName, parent);
  auto* label = new QLabel(caption, bar);
  label->setObjectName(QStringLiteral("totalBarCaption"));
  auto* amount = new QLabel(bar);
  amount->setObjectName(amountName);
  amount->setProperty(kTotalBarAmount, true);
  row->addWidget(label);
  // The stretch takes the spare width, which keeps the caption at the start and the amount at the
  // end.
  row->addStretch(1);
  row->addWidget(amount);
  return {bar, amount};
}

QString sheetRules() {
  using namespace ThemeStyle::Rules;
  // Gives QWidget[totalBar="true"]; the style sheet compares a property as text, so the bool true
  // set in footBar matches.
  const QString bar = QStringLiteral("QWidget[%1=\"true\"]").arg(QLatin1String(kTotalBar));
  return ThemeStyle::Rules::bar(bar, theme_colors::kSurface, theme_colors::kDivider, true) +
         scoped(bar, text(QStringLiteral("QLabel#totalBarCaption"), kTextBodyLarge, kWeightSemiBold, theme_colors::kBodyText) +
                         text(QStringLiteral("QLabel[%1=\"true\"]").arg(QLatin1String(kTotalBarAmount)), kTextTitle,
                              kWeightBold, theme_colors::kBlue800));
}

}  // namespace FormPageParts
