#pragma once

// The distinct categories of the live items (not blank after trimming, each as stored), sorted by
// code unit. Made once from the held items, then moved on by each item the state puts through the
// items' index (HeldIndex::put): a sale, which changes only the quantities, leaves the list as it
// was, so a form offering these categories need not read ten thousand items again after every
// sale. Made again after a change that did not go through a put (a load, a sync, a rolled back
// write).

#include "records/item.h"
#include "state/held_index.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <cstdint>

class ItemCategories {
public:
  // Follows the puts of `index` over `items` (the state's held list and its index, which outlive
  // this list).
  ItemCategories(HeldIndex<Item, 2>& index, const QList<Item>& items);
  ~ItemCategories();
  ItemCategories(const ItemCategories&) = delete;
  ItemCategories& operator=(const ItemCategories&) = delete;

  const QStringList& sorted();

private:
  void count(const Item& item, int by);

  HeldIndex<Item, 2>& index_;
  const QList<Item>& items_;
  // Live items per category.
  QHash<QString, int> counts_;
  QStringList sorted_;
  bool made_ = false;
  bool sortedStale_ = true;
  // The index's epoch the counts follow.
  std::uint64_t epoch_ = 0;
};
