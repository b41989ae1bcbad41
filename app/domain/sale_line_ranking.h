#pragma once

// The latest use of every inventory product sold, over every live sale line of the shop: what a
// sale row offers while the user types an item. Ranking half a million lines takes a moment, so
// the ranking is made once and then follows each stored sale by its own lines: a new sale adds
// its lines, an edit or a delete takes the old lines out and puts the new ones in. It gives
// exactly what ranking every line afresh gives (FormMemorySuggestionService::latestSaleLineUses):
// the latest use wins, and of equal times the line met first in the list of sales.

#include "domain/form_memory_suggestion.h"
#include "records/sale.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <vector>

class SaleLineRanking {
public:
  // Ranks every live line of `sales` afresh.
  void rebuild(const QList<Sale>& sales);
  // The sale at `position` of `sales` was `before` (null: the sale was appended) and is now
  // what `sales` holds there.
  void replace(const QList<Sale>& sales, qsizetype position, const Sale* before);
  // Each product's latest use by its lower-cased, trimmed name.
  const QMap<QString, FormMemorySuggestion>& latest() const { return latest_; }

private:
  // One line's use: when, and where in the list of sales; the first of a product's uses wins.
  // One is kept for every live line of the shop (half a million on a large one), so the places
  // take 32 bits each: 16 bytes a use instead of 24.
  struct Use {
    DateTime at;
    std::uint32_t position = 0;
    std::uint32_t line = 0;
    bool operator<(const Use& other) const;
    bool operator==(const Use& other) const = default;
  };
  // Calls `visit(itemName, use)` for each line of the sale that may count, with its item name as
  // written.
  template <class Visit>
  static void forEachLine(const Sale& sale, qsizetype position, Visit visit);
  // Calls `visit(key, use)` for each line of the sale that counts.
  template <class Visit>
  static void forEachUse(const Sale& sale, qsizetype position, Visit visit);
  void takeLatest(const QList<Sale>& sales, const QString& key);

  QHash<QString, std::vector<Use>> uses_;
  QMap<QString, FormMemorySuggestion> latest_;
};
