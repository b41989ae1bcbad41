#pragma once

// When each product was last sold, by its name trimmed and lower-cased, over every live line of
// every live sale, whoever bought it: the order in which the quick-sell grid lists the items.
// Walking half a million lines at each opening of the grid keeps the seller waiting, so the times
// are gathered once and then follow each stored sale by its own lines: a new sale adds its line
// times, an edit or a delete takes the old ones out and puts the new ones in. Every time is kept
// (not only the latest), since undoing the newest quick sale of an item must give back the one
// before it.

#include "records/item.h"
#include "records/sale.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class LastSaleByName {
public:
  // Gathers the times of every live line of `sales` afresh.
  void rebuild(const QList<Sale>& sales);
  // The sale at `position` of `sales` was `before` (null: the sale was appended) and is now
  // what `sales` holds there.
  void replace(const QList<Sale>& sales, qsizetype position, const Sale* before);
  // Each sold name's latest line date-time.
  const QHash<QString, DateTime>& latest() const { return latest_; }

private:
  void takeLatest(const QString& key);

  // Each name's line times, ascending.
  QHash<QString, std::vector<DateTime>> times_;
  QHash<QString, DateTime> latest_;
};

// The places in `items` of the live items, the most recently sold first (by `lastSold`, keyed by
// the name trimmed and lower-cased), then the never-sold ones by lower-cased name.
QList<qsizetype> itemsBySoldRecency(const QList<Item>& items, const QHash<QString, DateTime>& lastSold);
