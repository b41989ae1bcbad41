#pragma once

// The cards a record list has made so far, by row. However long the list, only the cards some
// view asked for are made (a screen's worth), so they are held apart from the rows: handing a list
// half a million rows allocates nothing per row, and rows inserted, removed or moved shift only
// the cards made.

#include "ui/kit/record_card.h"

#include <QList>
#include <map>

class MadeCards {
public:
  // The card made for `row`, or null.
  const RecordCard* find(int row) const;
  const RecordCard& put(int row, RecordCard card);
  // Forgets the cards of rows first..first+count-1; the cards after them move up by `count`.
  void removeRows(int first, int count);
  // Rows at..at+count-1 are new (no card); the cards from `at` on move down by `count`.
  void insertRows(int at, int count);
  // The row at `from` now stands at `to`, the rows between shifting by one, as QList::move does.
  void moveRow(int from, int to);
  void clear() { cards_.clear(); }
  int size() const { return int(cards_.size()); }
  // The rows whose cards are made, in order.
  QList<int> rows() const;

private:
  // Moves the cards of rows first..end-1 by `by` rows; the rows they land on hold no card.
  void shift(int first, int end, int by);

  std::map<int, RecordCard> cards_;
};
