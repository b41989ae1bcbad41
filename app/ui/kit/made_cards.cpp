/*
 * Keeps cards in a map ordered by row and renumbers them when rows change, by moving map nodes
 * rather than copying cards.
 */
#include "ui/kit/made_cards.h"

#include <climits>

const RecordCard* MadeCards::find(int row) const {
  const auto found = cards_.find(row);
  return found == cards_.end() ? nullptr : &found->second;
}

const RecordCard& MadeCards::put(int row, RecordCard card) {
  return cards_.insert_or_assign(row, std::move(card)).first->second;
}

// Renumbered cards wait in `moved`, so that a card shifted from 3 to 4 is not met again at 4.
void MadeCards::shift(int first, int end, int by) {
  std::map<int, RecordCard> moved;
  for (auto at = cards_.lower_bound(first); at != cards_.end() && at->first < end;) {
    auto node = cards_.extract(at++);
    node.key() += by;
    moved.insert(std::move(node));
  }
  cards_.merge(moved);
}

void MadeCards::removeRows(int first, int count) {
  cards_.erase(cards_.lower_bound(first), cards_.lower_bound(first + count));
  // With cards at 1, 3 and 7, removing rows 2 to 4 drops 3 and turns 7 into 4.
  shift(first + count, INT_MAX, -count);
}

void MadeCards::insertRows(int at, int count) { shift(at, INT_MAX, count); }

void MadeCards::moveRow(int from, int to) {
  if (from == to) return;
  // Taken out first, so that its row is free for the neighbours' shift.
  auto card = cards_.extract(from);
  if (from < to)
    shift(from + 1, to + 1, -1);
  else
    shift(to, from, 1);
  if (!card.empty()) {
    card.key() = to;
    cards_.insert(std::move(card));
  }
}

QList<int> MadeCards::rows() const {
  QList<int> rows;
  rows.reserve(qsizetype(cards_.size()));
  for (const auto& [row, card] : cards_) rows.append(row);
  return rows;
}
