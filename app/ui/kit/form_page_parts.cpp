#include "ui/kit/form_page_parts.h"

#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace FormPageParts {

using namespace theme_metrics;

namespace {
// The total bar and its amount carry these (the page names them as its own).
constexpr char kTotalBar[] = "totalBar";
constexpr char kTotalBarAmount[] = "totalBarAmount";
// An action button carries its fill, by which the application's sheet styles it.
constexpr char kActionFill[] = "actionFill";
// The fills the action bars use, styled by the application's sheet; a button of any other fill
// is given a sheet of its own.
constexpr QRgb kActionFills[] = {theme_colors::kGreen700, theme_colors::kTeal700, theme_colors::kBlue700};

QString actionRules(const QString& selector, QRgb fill) {
  return ThemeStyle::Rules::filledButton(selector, kRadiusMedium, fill, theme_colors::kBlueGreyDisabled,
                                         QStringLiteral("10px 18px"));
}

QString actionSelector(QRgb fill) {
  return QStringLiteral("QPushButton[%1=\"%2\"]").arg(QLatin1String(kActionFill), ThemeStyle::css(fill));
}
}  // namespace

QPushButton* actionButton(const QString& icon, const QString& text, QRgb fill, const QString& objectName,
                          QWidget* parent) {
  auto* button = new QPushButton(Icons::icon(icon, Qt::white, 20), text, parent);
  button->setObjectName(objectName);
  if (std::ranges::find(kActionFills, fill) != std::ranges::end(kActionFills))
    button->setProperty(kActionFill, ThemeStyle::css(fill));
  else
    button->setStyleSheet(actionRules(QStringLiteral("QPushButton"), fill));
  pressOnEnter(button);
  return button;
}

QHBoxLayout* actionRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->setSpacing(kSpaceMedium);
  for (QPushButton* button : buttons) row->addWidget(button, 1);
  return row;
}

FootBar footBar(const QString& barName, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(barName);
  bar->setProperty(kTotalBar, true);
  bar->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(kSpaceXLarge, kSpaceMedium, kSpaceXLarge, kSpaceMedium);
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
  row->addStretch(1);
  row->addWidget(amount);
  return {bar, amount};
}

QString sheetRules() {
  using namespace ThemeStyle::Rules;
  const QString bar = QStringLiteral("QWidget[%1=\"true\"]").arg(QLatin1String(kTotalBar));
  QString actions;
  for (const QRgb fill : kActionFills) actions += actionRules(actionSelector(fill), fill);
  return actions + ThemeStyle::Rules::bar(bar, theme_colors::kSurface, theme_colors::kDivider, true) +
         scoped(bar, text(QStringLiteral("QLabel#totalBarCaption"), kTextBodyLarge, kWeightSemiBold, theme_colors::kBodyText) +
                         text(QStringLiteral("QLabel[%1=\"true\"]").arg(QLatin1String(kTotalBarAmount)), kTextTitle,
                              kWeightBold, theme_colors::kBlue800));
}

}  // namespace FormPageParts
