/*
 * Finds a live item by id or by product key through the held index, passing over the positions of
 * deleted items until a live one comes.
 */
#include "state/items_view.h"

#include "state/held_indexes.h"

const Item* ItemsView::liveItemById(const QString& itemId) const { return firstLive(HeldIndexes::itemById, itemId); }

const Item* ItemsView::liveItemNamed(const QString& name) const {
  return firstLive(HeldIndexes::itemByProduct, productKey(name.trimmed()));
}

const Item* ItemsView::firstLive(std::size_t key, const QString& value) const {
  for (const qsizetype at : indexes_.items.positions(lists_.items, key, value))
    if (!lists_.items.at(at).deleted) return &lists_.items.at(at);
  return nullptr;
}
