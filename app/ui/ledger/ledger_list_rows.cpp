/*
 * Translates between places of cards and rows of the list once detail rows are inserted. The
 * constructor sorts the expanded cards, records the row of each and inserts the detail ids; at()
 * and rowOf() then calculate from the recorded cards.
 */
#include "ui/ledger/ledger_list_rows.h"

#include <algorithm>

LedgerListRows::LedgerListRows(QStringList baseIds, QList<Expanded> expanded)
    : ids_(std::move(baseIds)), expanded_(std::move(expanded)) {
  std::sort(expanded_.begin(), expanded_.end(), [](const Expanded& a, const Expanded& b) { return a.place < b.place; });
  // With two details at place 1 and three at place 4, the cards stand at rows 1 and 6.
  int inserted = 0;
  for (const Expanded& card : expanded_) {
    rowOfExpanded_.append(card.place + inserted);
    inserted += card.details;
  }
  // From the last card backwards, so each insert leaves the places before it where they were.
  for (qsizetype i = expanded_.size() - 1; i >= 0; --i) {
    const Expanded& card = expanded_[i];
    const QString cardId = ids_[card.place];
    for (int detail = card.details - 1; detail >= 0; --detail) ids_.insert(card.place + 1, detailId(cardId, detail));
  }
}

LedgerListRows::At LedgerListRows::at(int listRow) const {
  // The last expanded card standing at or before the row.
  const auto after = std::upper_bound(rowOfExpanded_.cbegin(), rowOfExpanded_.cend(), listRow);
  if (after == rowOfExpanded_.cbegin()) return {listRow, -1};
  const qsizetype i = after - rowOfExpanded_.cbegin() - 1;
  const int offset = listRow - rowOfExpanded_[i];
  const Expanded& card = expanded_[i];
  if (offset == 0) return {card.place, -1};
  if (offset <= card.details) return {card.place, offset - 1};
  // Past the details: after a card at place 1 and row 1 with two details, row 4 has offset 3 and
  // shows place 1 + 3 - 2 = 2.
  return {card.place + offset - card.details, -1};
}

int LedgerListRows::rowOf(int place) const {
  int inserted = 0;
  for (const Expanded& card : expanded_) {
    if (card.place >= place) break;
    inserted += card.details;
  }
  return place + inserted;
}

QString LedgerListRows::detailId(const QString& cardId, int detail) {
  return cardId + QStringLiteral("/") + QString::number(detail);
}
