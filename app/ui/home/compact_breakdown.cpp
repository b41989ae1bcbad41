#include "ui/home/compact_breakdown.h"

#include "base/formatting.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_contrast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MiniBreakdownItem::MiniBreakdownItem(const QString& letter, const QColor& colour, QWidget* parent)
    : QWidget(parent), amount_(new QLabel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* tag = new QLabel(letter, this);
  tag->setAlignment(Qt::AlignCenter);
  tag->setFixedSize(22, 20);
  QColor tint = colour;
  tint.setAlpha(31);
  ThemeStyle::chip(tag, {.text = readableText(colour, QColor(theme_colors::kSurface)).rgba(),
                         .fill = tint.rgba(),
                         .pixelSize = theme_metrics::kTextSmall,
                         .weight = theme_metrics::kWeightBold,
                         .radius = theme_metrics::kRadiusSmall,
                         .padding = QStringLiteral("0")});
  setTextRole(amount_, TextRole::tinyFigure);
  amount_->setAlignment(Qt::AlignCenter);
  column->addWidget(tag, 0, Qt::AlignHCenter);
  column->addWidget(amount_, 0, Qt::AlignHCenter);
}

void MiniBreakdownItem::setAmount(double amount) { amount_->setText(formatAmount(amount)); }
QString MiniBreakdownItem::amountText() const { return amount_->text(); }

CompactBreakdown::CompactBreakdown(QWidget* parent)
    : QWidget(parent),
      sales_(new MiniBreakdownItem(QStringLiteral("S"), QColor(theme_colors::kGreen), this)),
      purchases_(new MiniBreakdownItem(QStringLiteral("P"), QColor(theme_colors::kAccent), this)),
      expenses_(new MiniBreakdownItem(QStringLiteral("E"), QColor(theme_colors::kDeepOrange), this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addWidget(sales_);
  row->addWidget(purchases_);
  row->addWidget(expenses_);
}

void CompactBreakdown::setFigures(double sales, double purchases, double expenses) {
  sales_->setAmount(sales);
  purchases_->setAmount(purchases);
  expenses_->setAmount(expenses);
}
