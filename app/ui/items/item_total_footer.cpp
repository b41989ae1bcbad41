/*
 * Shows a caption on the left and a figure on the right. The strip does no sums: its owner works
 * out the total and passes it to setTotal again whenever it changes.
 */
#include "ui/items/item_total_footer.h"

#include "base/number_text.h"
#include "ui/items/item_texts.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QLabel>

ItemTotalFooter::ItemTotalFooter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("itemTotalFooter"));
  setBarRole(this, BarRole::footBar);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  auto* label = new QLabel(ItemTexts::kTotalValue, this);
  setTextRole(label, TextRole::sectionTitle);
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("totalValue"));
  setTextRole(total_, TextRole::totalFigure);
  layout->addWidget(label);
  layout->addStretch();
  layout->addWidget(total_);
}

void ItemTotalFooter::setTotal(double total) { total_->setText(numberTextFixed2(total)); }

// The text as shown, already rounded to two decimals; empty until setTotal is first called.
QString ItemTotalFooter::totalText() const { return total_->text(); }
