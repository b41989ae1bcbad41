/*
 * Builds the sale form's customer header and keeps its texts and balance colour current. The
 * constructor gives the labels the object names that sheetRules selects by, so a name must change
 * in both places. The colour is not set on the label: setBalance switches a property, and the
 * sheet holds one rule for each of its two values.
 */
#include "ui/sales/sale_form_header.h"

#include "base/number_text.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/sale_texts.h"

#include <QLabel>

using namespace theme_metrics;

namespace {
// The balance's colour follows it: "true" while the customer owes.
constexpr char kOwes[] = "owes";
}  // namespace

QString SaleFormHeader::sheetRules() {
  using namespace ThemeStyle::Rules;
  const QString header = QStringLiteral("QWidget#saleFormHeader");
  // QString::arg fills the lowest marker first, so %1 takes the property name here and %2 stays
  // open for the two rules below, giving for example QLabel#customerBalance[owes="true"].
  const QString balance = QStringLiteral("QLabel#customerBalance[%1=\"%2\"]").arg(QLatin1String(kOwes));
  return surface(header, theme_colors::kSurface, theme_colors::kDivider, kRadiusMedium) +
         scoped(header, text(QStringLiteral("QLabel#customerName"), kTextSubtitle, kWeightBold, theme_colors::kHeadingText) +
                            text(QStringLiteral("QLabel#customerAgent"), kTextSmall, kWeightNormal, theme_colors::kHintText) +
                            text(QStringLiteral("QLabel#balanceCaption"), kTextSmall, kWeightNormal, theme_colors::kHintText) +
                            text(balance.arg(QStringLiteral("true")), kTextSubtitle, kWeightBold, theme_colors::kRed700) +
                            text(balance.arg(QStringLiteral("false")), kTextSubtitle, kWeightBold, theme_colors::kGreen800));
}

SaleFormHeader::SaleFormHeader(QWidget* parent)
    : FormHeader(QStringLiteral("saleFormHeader"), QStringLiteral("person"), 28, parent) {
  name_ = new ElidedLabel(this);
  name_->setObjectName(QStringLiteral("customerName"));
  agent_ = new QLabel(this);
  agent_->setObjectName(QStringLiteral("customerAgent"));
  auto* caption = new QLabel(SaleTexts::kBalance, this);
  caption->setObjectName(QStringLiteral("balanceCaption"));
  caption->setAlignment(Qt::AlignRight);
  balance_ = new QLabel(this);
  balance_->setObjectName(QStringLiteral("customerBalance"));
  // Set before any balance is known, since without the property neither balance rule would match
  // the label.
  balance_->setProperty(kOwes, QStringLiteral("false"));
  balance_->setAlignment(Qt::AlignRight);
  addNameLine(name_);
  addNameLine(agent_);
  addEndLine(caption);
  addEndLine(balance_);
}

// An empty agent name hides its label, so the prefix never stands alone.
void SaleFormHeader::setCustomer(const QString& name, const QString& agentName) {
  name_->setText(name.isEmpty() ? SaleTexts::kCustomer : name);
  agent_->setText(SaleTexts::kAgentPrefix + agentName);
  agent_->setVisible(!agentName.isEmpty());
}

// Only a balance above 0 counts as owing: 250 takes the red rule, while 0 and -40 take the green
// one.
void SaleFormHeader::setBalance(double balance) {
  balance_->setText(balanceText(balance));
  ThemeStyle::setLookProperty(balance_, kOwes, balance > 0 ? QStringLiteral("true") : QStringLiteral("false"));
}

// The comparison is exact: 0.004 is not 0, so it is formatted as a number.
QString SaleFormHeader::balanceText(double balance) {
  return balance == 0 ? SaleTexts::kNoPending : numberTextFixed2(balance);
}
