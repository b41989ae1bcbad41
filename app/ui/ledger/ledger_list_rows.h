#pragma once

// Where the ledger's cards stand in its list. Every card is one row of the same height (a list of
// half a million movements is laid out without measuring each), so an expanded card's details
// follow it as rows of their own: the card's row, then its detail rows, then the next card.

#include <QList>
#include <QStringList>

class LedgerListRows {
public:
  // What a list row shows: the card of the display row at `place`, or its detail `detail` (from 0).
  struct At {
    int place = 0;
    int detail = -1;  // -1: the card itself
  };
  // One expanded card: its place and how many detail rows it has.
  struct Expanded {
    int place = 0;
    int details = 0;
  };

  LedgerListRows() = default;
  // `baseIds`: the card ids in order; `expanded`: in any order, places within the ids.
  LedgerListRows(QStringList baseIds, QList<Expanded> expanded);

  const QStringList& ids() const { return ids_; }
  At at(int listRow) const;
  // The list row of the card at `place`.
  int rowOf(int place) const;
  // The id of detail `detail` of the card with id `cardId`.
  static QString detailId(const QString& cardId, int detail);

private:
  QStringList ids_;
  // The expanded cards by place, with the list row each stands in.
  QList<Expanded> expanded_;
  QList<int> rowOfExpanded_;
};
