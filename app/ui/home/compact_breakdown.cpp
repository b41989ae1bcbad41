/*
 * Builds the row of three lettered tags and passes each figure to the item below its tag. An item
 * formats its amount into a label, and that label's text is the only copy it keeps. The widgets
 * belong to their Qt parents, so the stored pointers are not deleted by hand.
 */
#include "ui/home/compact_breakdown.h"

#include "base/formatting.h"
#include "ui/kit/text_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MiniBreakdownItem::MiniBreakdownItem(const QString& letter, ChipRole tagRole, QWidget* parent)
    : QWidget(parent), amount_(new QLabel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* tag = new QLabel(letter, this);
  tag->setAlignment(Qt::AlignCenter);
  tag->setFixedSize(22, 20);
  setChipRole(tag, tagRole);
  // amount_ already exists here, as the initialiser list creates it. It stays blank until the
  // first setAmount.
  setTextRole(amount_, TextRole::tinyFigure);
  amount_->setAlignment(Qt::AlignCenter);
  column->addWidget(tag, 0, Qt::AlignHCenter);
  column->addWidget(amount_, 0, Qt::AlignHCenter);
}

void MiniBreakdownItem::setAmount(double amount) { amount_->setText(formatAmount(amount)); }
// Returns the formatted text as shown, not the number.
QString MiniBreakdownItem::amountText() const { return amount_->text(); }

CompactBreakdown::CompactBreakdown(QWidget* parent)
    : QWidget(parent),
      sales_(new MiniBreakdownItem(QStringLiteral("S"), ChipRole::salesTag, this)),
      purchases_(new MiniBreakdownItem(QStringLiteral("P"), ChipRole::purchasesTag, this)),
      expenses_(new MiniBreakdownItem(QStringLiteral("E"), ChipRole::expensesTag, this)) {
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
