#include "ui/home/compact_breakdown.h"

#include "base/formatting.h"
#include "ui/home/home_colours.h"
#include "ui/kit/theme_colors.h"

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
  tag->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: bold; color: %1;"
                                    " background: rgba(%2, %3, %4, 31); border-radius: 6px;")
                         .arg(colour.name())
                         .arg(colour.red())
                         .arg(colour.green())
                         .arg(colour.blue()));
  amount_->setStyleSheet(QStringLiteral("font-size: 10px; font-weight: 600; color: #616161;"));
  amount_->setAlignment(Qt::AlignCenter);
  column->addWidget(tag, 0, Qt::AlignHCenter);
  column->addWidget(amount_, 0, Qt::AlignHCenter);
}

void MiniBreakdownItem::setAmount(double amount) { amount_->setText(formatAmount(amount)); }
QString MiniBreakdownItem::amountText() const { return amount_->text(); }

CompactBreakdown::CompactBreakdown(QWidget* parent)
    : QWidget(parent),
      sales_(new MiniBreakdownItem(QStringLiteral("S"), QColor(home_colours::kGreen), this)),
      purchases_(new MiniBreakdownItem(QStringLiteral("P"), QColor(theme_colors::kAccent), this)),
      expenses_(new MiniBreakdownItem(QStringLiteral("E"), QColor(home_colours::kDeepOrange), this)) {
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
