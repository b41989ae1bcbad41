/*
 * Counts the live items of each category and hands out the category names sorted. A put through
 * the index moves the counts by the item's state before and after; sorted() counts afresh when the
 * index's epoch has moved, and sorts again only when a category came or went.
 */
#include "state/item_categories.h"

#include <algorithm>

ItemCategories::ItemCategories(HeldIndex<Item, 2>& index, const QList<Item>& items) : index_(index), items_(items) {
  index_.setPutObserver(this, [this](const QList<Item>& held, qsizetype position, const Item* before) {
    if (!made_ || epoch_ != index_.epoch()) return;
    const Item& now = held.at(position);
    // Most puts move a quantity only (a sale, a purchase): the category stays.
    if (before && before->deleted == now.deleted && before->category == now.category) return;
    if (before) count(*before, -1);
    count(now, 1);
  });
}

// The observer holds this, and the index outlives this list.
ItemCategories::~ItemCategories() { index_.setPutObserver(this, {}); }

const QStringList& ItemCategories::sorted() {
  if (!made_ || !index_.tracks(items_) || epoch_ != index_.epoch()) {
    // Before the epoch is read, so that the counts carry the epoch later puts are compared with.
    index_.follow(items_);
    counts_.clear();
    for (const Item& item : items_) count(item, 1);
    epoch_ = index_.epoch();
    made_ = true;
    sortedStale_ = true;
  }
  if (sortedStale_) {
    sorted_ = counts_.keys();
    std::sort(sorted_.begin(), sorted_.end());
    sortedStale_ = false;
  }
  return sorted_;
}

void ItemCategories::count(const Item& item, int by) {
  if (item.deleted || item.category.trimmed().isEmpty()) return;
  int& items = counts_[item.category];
  items += by;
  // Only a category that came or went changes the list.
  if (items <= 0) {
    counts_.remove(item.category);
    sortedStale_ = true;
  } else if (items == by) {
    // Equal to by only when the count started from 0: the category is new.
    sortedStale_ = true;
  }
}
