/*
 * Places the given cards in a grid whose column count follows its width. showCards changes the set
 * and resizeEvent the width, and both end in layOut, which moves cards only when the set or the
 * column count has changed.
 */
#include "ui/home/overview_grid.h"

#include "ui/home/home_figure_rules.h"
#include "ui/home/stat_card.h"

#include <QGridLayout>

OverviewGrid::OverviewGrid(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
  setObjectName(QStringLiteral("overviewGrid"));
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(4);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void OverviewGrid::showCards(const QList<StatCard*>& cards) {
  if (cards == shown_ && placed_) return;
  for (StatCard* card : shown_) grid_->removeWidget(card);
  // Cards that drop out are hidden, not deleted, so they can be shown again.
  for (StatCard* card : shown_)
    if (!cards.contains(card)) card->hide();
  shown_ = cards;
  // Forces layOut to place the new set even if the column count stays the same.
  placed_ = false;
  layOut();
}

void OverviewGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

void OverviewGrid::layOut() {
  const OverviewGridShape shape = overviewGridShape(width(), int(shown_.size()));
  // Done before the early return, because compactness can change while the columns do not: 3
  // columns are compact at 660 px (about 217 each) but not at 680 (224).
  for (StatCard* card : shown_) card->setCompact(shape.compact);
  if (placed_ && shape.columns == columns_) return;
  for (StatCard* card : shown_) grid_->removeWidget(card);
  columns_ = shape.columns;
  for (qsizetype i = 0; i < shown_.size(); ++i) {
    grid_->addWidget(shown_[i], int(i / columns_), int(i % columns_));
    shown_[i]->show();
  }
  // Every slot of a row is equally wide, the empty ones after the last card too.
  for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
  placed_ = true;
}
