/*
 * Fills the home page of one retail customer and opens the sale form for it. Nothing is shown for
 * a row until setCustomerId() supplies an id; from then on that call and the two counters run
 * refresh(), which derives the row's figures afresh and spreads them over the heading, the two
 * cards and the receipt list. openRetailSale(), reached from the sale box, derives the row again
 * instead of using stored figures.
 */
#include "ui/home/retail_home.h"

#include "state/app_state.h"
#include "ui/home/home_figure_rules.h"
#include "ui/home/home_heading.h"
#include "ui/home/retail_recent_activity.h"
#include "ui/home/retail_row_figures.h"
#include "ui/home/retail_sale_box.h"
#include "ui/home/stat_card.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RetailHome::RetailHome(AppState& state, OpenSaleForm openSaleForm, QWidget* parent)
    : QWidget(parent),
      state_(state),
      openSaleForm_(std::move(openSaleForm)),
      heading_(homeHeading(QString(), this)),
      total_(new StatCard(this)),
      pending_(new StatCard(this)),
      saleBox_(new RetailSaleBox([this] { openRetailSale(); }, this)),
      recentHeading_(homeHeading(HomeTexts::kRecentActivity, this)),
      recent_(new RetailRecentActivity(this)) {
  setObjectName(QStringLiteral("retailHome"));
  heading_->setObjectName(QStringLiteral("retailHeading"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);
  column->addWidget(heading_);
  column->addSpacing(12);
  auto* cards = new QHBoxLayout;
  cards->setSpacing(12);
  cards->addWidget(total_, 1);
  cards->addWidget(pending_, 1);
  column->addLayout(cards);
  column->addSpacing(20);
  column->addWidget(saleBox_);
  column->addSpacing(20);
  column->addWidget(recentHeading_);
  column->addSpacing(12);
  column->addWidget(recent_);
  column->addStretch();

  // There is no first refresh here, because the id is still empty and refresh() would return at
  // once.
  state_.partiesVersion.addListener(this, [this] { refresh(); });
  state_.customersVersion.addListener(this, [this] { refresh(); });
}

void RetailHome::setCustomerId(const QString& customerId) {
  if (customerId == customerId_) return;
  customerId_ = customerId;
  refresh();
}

void RetailHome::refresh() {
  // Counters can fire before an id is set, and there is then no row to derive; the widgets keep
  // what they show.
  if (customerId_.isEmpty()) return;
  // The result holds pointers into the sales list, so it is used up within this call and not kept
  // in a member.
  const RetailRowFigures row = deriveRetailRow(customerId_, state_.homeView.sales(), state_.homeView.customers(),
                                               state_.customerPaymentOperations.customerBalance(customerId_));
  heading_->setText(HomeTexts::kRetailHeading + row.customer.name);
  // The compact form follows the width of the top-level window, not the narrower width of this
  // widget.
  const bool compact = compactRetailCards(window() ? window()->width() : width());
  total_->setFigure(QColor(theme_colors::kGreen), QStringLiteral("sell"), HomeTexts::kTotalSale, row.total);
  // Red means that something is owed: a balance of 0 or below is shown in green.
  pending_->setFigure(QColor(row.pending > 0 ? theme_colors::kRed : theme_colors::kGreen),
                      QStringLiteral("pending_actions"), HomeTexts::kPending, row.pending);
  total_->setCompact(compact);
  pending_->setCompact(compact);
  recent_->showSales(row.sales);
}

void RetailHome::openRetailSale() {
  if (!openSaleForm_ || customerId_.isEmpty()) return;
  // Derived at the moment of the tap, so the form starts from the sale that is the latest now.
  const RetailRowFigures row = deriveRetailRow(customerId_, state_.homeView.sales(), state_.homeView.customers(),
                                               state_.customerPaymentOperations.customerBalance(customerId_));
  // The number source is passed as a callback and not as a value, so a row that already has a sale
  // does not use up a receipt number.
  openSaleForm_(retailSeedSale(row.latestSale, customerId_, row.customer.name,
                               [this] { return state_.saleOperations.nextSaleNumber(); }));
}
