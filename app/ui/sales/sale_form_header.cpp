#include "ui/sales/sale_form_header.h"

#include "base/number_text.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/sale_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace theme_metrics;

SaleFormHeader::SaleFormHeader(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("saleFormHeader"));
  // Styled before its labels are made: styling a widget that has children styles each of them
  // again.
  ThemeStyle::surface(this, theme_colors::kSurface, theme_colors::kDivider, kRadiusMedium);
  name_ = new ElidedLabel(this);
  agent_ = new QLabel(this);
  balance_ = new QLabel(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  auto* icon = new QLabel(this);
  icon->setPixmap(Icons::icon(QStringLiteral("person"), QColor(theme_colors::kAccentText), 28).pixmap(28));
  row->addWidget(icon);
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  ThemeStyle::text(name_, kTextSubtitle, kWeightBold, theme_colors::kHeadingText);
  ThemeStyle::text(agent_, kTextSmall, kWeightNormal, theme_colors::kHintText);
  names->addWidget(name_);
  names->addWidget(agent_);
  row->addLayout(names, 1);
  auto* figures = new QVBoxLayout;
  figures->setSpacing(0);
  auto* caption = new QLabel(SaleTexts::kBalance, this);
  ThemeStyle::text(caption, kTextSmall, kWeightNormal, theme_colors::kHintText);
  caption->setAlignment(Qt::AlignRight);
  balance_->setObjectName(QStringLiteral("customerBalance"));
  balance_->setAlignment(Qt::AlignRight);
  figures->addWidget(caption);
  figures->addWidget(balance_);
  row->addLayout(figures);
}

void SaleFormHeader::setCustomer(const QString& name, const QString& agentName) {
  name_->setText(name.isEmpty() ? SaleTexts::kCustomer : name);
  agent_->setText(SaleTexts::kAgentPrefix + agentName);
  agent_->setVisible(!agentName.isEmpty());
}

void SaleFormHeader::setBalance(double balance) {
  balance_->setText(balanceText(balance));
  ThemeStyle::text(balance_, kTextSubtitle, kWeightBold, balance > 0 ? theme_colors::kRed700 : theme_colors::kGreen800);
}

QString SaleFormHeader::balanceText(double balance) {
  return balance == 0 ? SaleTexts::kNoPending : numberTextFixed2(balance);
}
