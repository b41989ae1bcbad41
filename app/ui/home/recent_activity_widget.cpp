/*
 * Lists the newest activity under day headings and reuses its row widgets between updates.
 * refresh() asks for the newest visibleCount_ records of the permitted kinds, empties the layout,
 * then fills it again from two pools of labels and lines that grow on demand. Being hidden or not
 * is the record of what is in use, and sectionLabels() and shownLines() rely on it. "See More",
 * the parties counter and permission changes all lead back to refresh().
 */
#include "ui/home/recent_activity_widget.h"

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "state/app_state.h"
#include "ui/home/activity_line.h"
#include "ui/home/activity_rows.h"
#include "ui/home/home_card.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/text_roles.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each kind of record has its own view permission. refresh() asks anew every time, so a change of
// access takes effect without any stored copy to update.
ActivityKinds kindsAllowedBy(const PermissionService& permissions) {
  return ActivityKinds{.purchaseLines = permissions.hasPermission(PermissionKeys::kPurchasesView),
                       .saleLines = permissions.hasPermission(PermissionKeys::kSalesView),
                       .partyPayments = permissions.hasPermission(PermissionKeys::kPaymentsView),
                       .customerPayments = permissions.hasPermission(PermissionKeys::kCustomerPaymentsView)};
}

}  // namespace

RecentActivityWidget::RecentActivityWidget(AppState& state, PermissionService& permissions, QWidget* parent)
    : QWidget(parent), state_(state), permissions_(permissions), visibleCount_(RecentActivity::kPageSize) {
  setObjectName(QStringLiteral("recentActivity"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  empty_ = new QLabel(HomeTexts::kNoRecentActivity, this);
  empty_->setObjectName(QStringLiteral("recentActivityEmpty"));
  empty_->setAlignment(Qt::AlignCenter);
  setTextRole(empty_, TextRole::emptyActivity);
  column->addWidget(empty_);
  card_ = homeCard(this);
  column->addWidget(card_);
  auto* inside = new QVBoxLayout(card_);
  inside->setContentsMargins(16, 12, 16, 8);
  inside->setSpacing(0);
  rows_ = new QVBoxLayout;
  rows_->setSpacing(0);
  inside->addLayout(rows_);
  seeMore_ = new QPushButton(HomeTexts::kSeeMore, card_);
  seeMore_->setObjectName(QStringLiteral("seeMoreButton"));
  seeMore_->setFlat(true);
  seeMore_->setCursor(Qt::PointingHandCursor);
  setButtonRole(seeMore_, ButtonRole::seeMore);
  inside->addWidget(seeMore_);
  connect(seeMore_, &QPushButton::clicked, this, &RecentActivityWidget::showMore);
  state_.partiesVersion.addListener(this, [this] { refresh(); });
  permissions_.stateChanges().addListener(this, [this] { refresh(); });
  refresh();
}

void RecentActivityWidget::showMore() {
  // The count only grows and is kept across data changes, so an expanded list stays expanded. With
  // pages of ten and 25 records it goes 10, 20, 30, and the button disappears at 30.
  visibleCount_ += RecentActivity::kPageSize;
  refresh();
}

void RecentActivityWidget::refresh() {
  // Only the rows shown are made: the lists behind them may hold half a million sale lines.
  const ActivityList activity =
      RecentActivity::newestActivity(state_.homeView, kindsAllowedBy(permissions_), visibleCount_);
  const bool none = activity.total == 0;
  empty_->setVisible(none);
  card_->setVisible(!none);

  while (QLayoutItem* item = rows_->takeAt(0)) delete item;  // the widgets stay, in their pools
  // Everything is hidden first and the widgets handed out below are shown again, so leftovers from
  // a longer list stay out of sight and out of the accessors' results.
  for (QLabel* label : labelPool_) label->hide();
  for (ActivityLine* line : linePool_) line->hide();
  // The button needs no update here, since it sits inside the card that was just hidden.
  if (none) return;

  const QList<ActivitySection> sections = RecentActivity::groupByDate(activity.newest, DateTime::now());
  // These two count the pool widgets handed out so far, and so also index the next free one in
  // each pool.
  qsizetype labels = 0;
  qsizetype lines = 0;
  for (const ActivitySection& section : sections) {
    // The gap goes between sections, not above the first. It is a layout item without a widget, so
    // the emptying loop of the next refresh deletes it.
    if (labels > 0) rows_->addSpacing(12);
    // A new label is made only when the pool is used up: with three pooled labels and four
    // sections, just the fourth creates one.
    if (labels == labelPool_.size()) {
      auto* label = new QLabel(card_);
      setTextRole(label, TextRole::activityDay);
      labelPool_ << label;
    }
    QLabel* label = labelPool_[labels++];
    label->setText(section.label);
    rows_->addWidget(label);
    label->show();
    for (const ActivityItem& row : section.rows) {
      if (lines == linePool_.size()) linePool_ << new ActivityLine(card_);
      ActivityLine* line = linePool_[lines++];
      line->setItem(row);
      rows_->addWidget(line);
      line->show();
    }
  }
  seeMore_->setVisible(visibleCount_ < activity.total);
}

QStringList RecentActivityWidget::sectionLabels() const {
  QStringList labels;
  // The pool is handed out from the front, so pool order is also the order on screen.
  for (QLabel* label : labelPool_)
    if (!label->isHidden()) labels << label->text();
  return labels;
}

QList<const ActivityLine*> RecentActivityWidget::shownLines() const {
  QList<const ActivityLine*> shown;
  for (const ActivityLine* line : linePool_)
    if (!line->isHidden()) shown << line;
  return shown;
}
