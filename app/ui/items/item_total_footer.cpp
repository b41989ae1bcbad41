#include "ui/items/item_total_footer.h"

#include "base/number_text.h"
#include "ui/items/item_texts.h"
#include "ui/kit/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>

ItemTotalFooter::ItemTotalFooter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("itemTotalFooter"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#itemTotalFooter { background: white; border-top: 1px solid #E0E0E0; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  auto* label = new QLabel(ItemTexts::kTotalValue, this);
  label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("totalValue"));
  total_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;")
                            .arg(QColor::fromRgb(theme_colors::kAccent).name()));
  layout->addWidget(label);
  layout->addStretch();
  layout->addWidget(total_);
}

void ItemTotalFooter::setTotal(double total) { total_->setText(numberTextFixed2(total)); }

QString ItemTotalFooter::totalText() const { return total_->text(); }
