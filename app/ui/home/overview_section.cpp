/*
 * Turns the figures of the chosen period into a row of stat cards and shows those the session's
 * access allows. The cards are made once in the constructor and from then on only rewritten:
 * refresh() builds one spec per figure, writes it into the card at the same index, and passes the
 * permitted cards to the grid in order. Permission changes, the four data counters and a new
 * period all end in refresh(), so no other path touches the figures.
 */
#include "ui/home/overview_section.h"

#include "access/permission_service.h"
#include "state/app_state.h"
#include "ui/home/home_heading.h"
#include "ui/home/overview_cards.h"
#include "ui/home/overview_grid.h"
#include "ui/home/period_picker.h"
#include "ui/home/stat_card.h"
#include "ui/kit/home_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

OverviewSection::OverviewSection(PermissionService& permissions, AppState& state, Navigate navigate, QWidget* parent)
    : QWidget(parent),
      permissions_(permissions),
      state_(state),
      navigate_(std::move(navigate)),
      period_(kAllTimePeriod),
      picker_(new PeriodPicker(this)),
      grid_(new OverviewGrid(this)) {
  setObjectName(QStringLiteral("overviewSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* headingRow = new QHBoxLayout;
  headingRow->addWidget(homeHeading(HomeTexts::kOverview, this));
  headingRow->addStretch();
  headingRow->addWidget(picker_);
  column->addLayout(headingRow);
  column->addSpacing(12);
  column->addWidget(grid_);
  column->addSpacing(12);

  // refresh() indexes cards_ by the position of a spec, so this count must be at least the number
  // of specs overviewSpecs() returns.
  for (int i = 0; i < 7; ++i) {
    auto* card = new StatCard(grid_);
    card->hide();
    cards_ << card;
  }
  connect(picker_, &PeriodPicker::periodChosen, this, &OverviewSection::setPeriod);
  permissions_.stateChanges().addListener(this, [this] { refresh(); });
  for (ChangeCounter* counter :
       {&state_.partiesVersion, &state_.itemsVersion, &state_.expensesVersion, &state_.employeesVersion})
    counter->addListener(this, [this] { refresh(); });
  refresh();
}

void OverviewSection::setPeriod(const QString& key) {
  // The picker is set before the equality test, so it shows the key even when the period stays the
  // same; showPeriod() is silent, so this does not loop back here.
  picker_->showPeriod(key);
  if (key == period_) return;
  period_ = key;
  refresh();
  // Sent after the refresh, so a listener that reads the section finds the cards of the new
  // period.
  emit periodChanged(period_);
}

void OverviewSection::setWide(bool wide) { picker_->setWide(wide); }

void OverviewSection::refresh() {
  const QList<OverviewCardSpec> specs = overviewSpecs(state_.homeFigures.buildOverviewSnapshot(period_),
                                                      state_.salaryMonthOperations.buildSalarySnapshot(period_));
  for (qsizetype i = 0; i < specs.size(); ++i) {
    cards_[i]->setFigure(specs[i].colour, specs[i].icon, specs[i].label, specs[i].value);
    // The key is captured by value because specs ends with this call, while the tap comes later.
    cards_[i]->setOnTap([this, key = specs[i].pageKey] { navigate_(key); });
  }
  QList<StatCard*> shown;
  for (const OverviewCardSpec& visible : visibleOverviewCards(specs, permissions_.state()->moduleAccesses)) {
    // A visible spec is traced back to its card by its label, so labels must be unique among the
    // specs.
    const auto same = [&](const OverviewCardSpec& spec) { return spec.label == visible.label; };
    shown << cards_[std::find_if(specs.begin(), specs.end(), same) - specs.begin()];
  }
  grid_->showCards(shown);
  // refresh() runs whether or not the section is visible, so a later grant of access brings it
  // back.
  setVisible(!shown.isEmpty());
}

QList<StatCard*> OverviewSection::shownCards() const {
  QList<StatCard*> shown;
  // isHidden() reads the card's own flag, so the answer holds even while the page around it is not
  // on screen.
  for (StatCard* card : cards_)
    if (!card->isHidden()) shown << card;
  return shown;
}
