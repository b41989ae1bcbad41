/*
 * Shows one period's profit or loss as an icon, a label, an amount and a breakdown over a tinted,
 * rounded background. refresh() derives the figures from the overview snapshot, fills the child
 * widgets and stores the sign in profit_; paintEvent() later reads only that flag to choose its
 * tints. The data counters and a changed period both lead to refresh(), which the constructor also
 * calls once all children exist.
 */
#include "ui/home/profit_card.h"

#include "base/formatting.h"
#include "state/app_state.h"
#include "ui/home/compact_breakdown.h"
#include "ui/home/fitted_text.h"
#include "ui/home/home_figure_rules.h"
#include "ui/kit/icons.h"
#include "ui/home/overview_cards.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/theme_contrast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One set of tints for either outcome: light and medium are the two ends of the background
// gradient, border is the outline, and icon colours the arrow and is the starting colour for the
// amount.
struct ProfitStyle {
  QColor light, medium, border, icon;
};

ProfitStyle styleFor(bool profit) {
  using namespace theme_colors;
  if (profit) return {QColor(kGreen50), QColor(kGreen100), QColor(kGreen300), QColor(kGreen700)};
  return {QColor(kRed50), QColor(kRed100), QColor(kRed300), QColor(kRed700)};
}

}  // namespace

ProfitCard::ProfitCard(AppState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      period_(kAllTimePeriod),
      icon_(new QLabel(this)),
      label_(new QLabel(this)),
      amount_(new FittedLabel(theme_metrics::kTextHeadline, QFont::Bold, this)),
      breakdown_(new CompactBreakdown(this)) {
  setObjectName(QStringLiteral("profitCard"));
  // The fixed vertical policy holds the card at its hinted height, so spare height in the page
  // goes elsewhere.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(label_);
  texts->addWidget(amount_);
  // The stretch of 1 gives spare width to the texts, which keeps the breakdown at the far end.
  row->addLayout(texts, 1);
  row->addWidget(breakdown_, 0, Qt::AlignVCenter);
  for (ChangeCounter* counter :
       {&state_.partiesVersion, &state_.itemsVersion, &state_.expensesVersion, &state_.employeesVersion})
    counter->addListener(this, [this] { refresh(); });
  refresh();
}

void ProfitCard::setPeriod(const QString& key) {
  // The same key costs no new snapshot; changed data under an unchanged period arrives through the
  // counters instead.
  if (key == period_) return;
  period_ = key;
  refresh();
}

void ProfitCard::refresh() {
  const ProfitFigures figures = profitFigures(state_.homeFigures.buildOverviewSnapshot(period_));
  profit_ = figures.profit;
  const ProfitStyle style = styleFor(profit_);
  icon_->setText(ThemeStyle::glyphText(profit_ ? QStringLiteral("trending_up") : QStringLiteral("trending_down"),
                                        theme_metrics::kTextDisplay, style.icon.rgba()));
  label_->setText(figures.label);
  // The card's gradient ends in the medium tint: the texts keep their contrast over all of it.
  setTextRole(label_, profit_ ? TextRole::profitLabel : TextRole::lossLabel);
  amount_->setText(formatAmount(figures.shownAmount));
  // The colour is worked out against the medium tint, with the contrast limit for large text since
  // the amount is set in the headline size.
  amount_->setColour(readableText(style.icon, style.medium, kLargeTextContrast));
  breakdown_->setFigures(figures.sales, figures.purchases, figures.expenses);
  // The labels repaint themselves, but the background is drawn by this widget and would keep the
  // old tint after a change between profit and loss.
  update();
}

QString ProfitCard::labelText() const { return label_->text(); }
QString ProfitCard::amountText() const { return amount_->text(); }

void ProfitCard::paintEvent(QPaintEvent*) {
  const ProfitStyle style = styleFor(profit_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so the box is moved in by half a pixel on each side. A card
  // 200 px wide gets a path from 0.5 to 199.5, and the stroke fills the outermost pixels instead
  // of being cut in half at the edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(box, 14, 14);
  QLinearGradient gradient(box.topLeft(), box.bottomRight());
  gradient.setColorAt(0, style.light);
  gradient.setColorAt(1, style.medium);
  painter.fillPath(outline, gradient);
  painter.setPen(QPen(style.border, 1));
  painter.drawPath(outline);
}
