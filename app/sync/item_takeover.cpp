#include "sync/item_takeover.h"

#include "base/later_than.h"
#include "records/stock_batch.h"
#include "store/local_storage_service.h"
#include "store/pulled_rows_scope.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

bool holdsEntryOfLine(const Item& item, const ItemPriceEntry& entry) {
  return std::any_of(item.priceHistory.cbegin(), item.priceHistory.cend(), [&](const ItemPriceEntry& held) {
    return held.purchaseId == entry.purchaseId && held.purchaseLineId == entry.purchaseLineId;
  });
}

// Points the rows' item ids at their new items; answers the rows that changed.
template <class Row, class EachItemId>
QList<Row> repointed(QList<Row> rows, const QHash<QString, QString>& newIds, EachItemId eachItemId) {
  QList<Row> changed;
  for (Row& row : rows) {
    bool moved = false;
    eachItemId(row, [&](QString& itemId) {
      if (const auto to = newIds.constFind(itemId); to != newIds.constEnd()) {
        itemId = *to;
        moved = true;
      }
    });
    if (moved) changed.append(std::move(row));
  }
  return changed;
}

// The taken items' price entries that their new items lack, added to them.
QHash<QString, Item> ownerItemsGaining(LocalStorageService& store, const QList<ItemTakeover>& takeovers) {
  QHash<QString, Item> owners;
  QSet<QString> gained;
  for (const ItemTakeover& takeover : takeovers) {
    if (!owners.contains(takeover.byItemId)) {
      const std::optional<Item> stored = store.getByKey<Item>(takeover.byItemId);
      if (!stored || stored->deleted) continue;
      owners.insert(takeover.byItemId, *stored);
    }
    Item& owner = owners[takeover.byItemId];
    for (const ItemPriceEntry& entry : takeover.taken.priceHistory) {
      if (holdsEntryOfLine(owner, entry)) continue;
      owner.priceHistory.append(entry);
      gained.insert(owner.itemId);
    }
  }
  for (auto owner = owners.begin(); owner != owners.end();)
    owner = gained.contains(owner.key()) ? std::next(owner) : owners.erase(owner);
  return owners;
}

}  // namespace

QList<ItemTakeover> itemTakeoversBy(LocalStorageService& store, const QList<Item>& pulled) {
  QList<ItemTakeover> takeovers;
  if (pulled.isEmpty()) return takeovers;
  // The owner's item of a key: the pulled live item of it (the backend keeps one).
  QHash<QString, QString> ownerItemOfKey;
  QSet<QString> pulledLive;
  QSet<QString> pulledDeleted;
  for (const Item& item : pulled) {
    if (item.deleted) {
      pulledDeleted.insert(item.itemId);
      continue;
    }
    pulledLive.insert(item.itemId);
    if (const QString key = productKey(item.name); !key.isEmpty() && !ownerItemOfKey.contains(key))
      ownerItemOfKey.insert(key, item.itemId);
  }
  // Nothing is taken over unless an item comes live that is not held live here, or comes deleted
  // while held live: most pulls bring neither, and the held items are not read for them.
  const bool changesWhatIsLive = std::any_of(pulled.cbegin(), pulled.cend(), [&](const Item& item) {
    const std::optional<Item> held = store.getByKey<Item>(item.itemId);
    return item.deleted ? held && !held->deleted : !held || held->deleted;
  });
  if (!changesWhatIsLive) return takeovers;
  QList<Item> held = store.loadItems();
  // A held item the backend folded into another comes deleted: without a pulled live item of its
  // key, the owner's item is the one held live under another id, if any.
  QSet<QString> keysOfFolded;
  for (const Item& item : std::as_const(held))
    if (pulledDeleted.contains(item.itemId)) keysOfFolded.insert(productKey(item.name));
  for (const Item& item : std::as_const(held)) {
    const QString key = productKey(item.name);
    if (!key.isEmpty() && keysOfFolded.contains(key) && !pulledDeleted.contains(item.itemId) &&
        !ownerItemOfKey.contains(key))
      ownerItemOfKey.insert(key, item.itemId);
  }
  for (Item& item : held) {
    if (item.deleted || pulledLive.contains(item.itemId)) continue;
    const auto owner = ownerItemOfKey.constFind(productKey(item.name));
    if (owner == ownerItemOfKey.constEnd() || *owner == item.itemId) continue;
    const QString ownerId = *owner;
    takeovers.append({.taken = std::move(item), .byItemId = ownerId});
  }
  return takeovers;
}

void takeOverItems(LocalStorageService& store, const QList<ItemTakeover>& takeovers) {
  if (takeovers.isEmpty()) return;
  QHash<QString, QString> newIds;
  for (const ItemTakeover& takeover : takeovers) newIds.insert(takeover.taken.itemId, takeover.byItemId);
  const DateTime now = DateTime::now();
  store.transaction([&] {
    {
      const PulledRowsScope asTheBackendHoldsThem(store);
      QList<Item> taken;
      for (const ItemTakeover& takeover : takeovers) {
        std::optional<Item> held = store.getByKey<Item>(takeover.taken.itemId);
        if (!held || held->deleted) continue;
        held->deleted = true;
        held->deletedAt = now;
        taken.append(std::move(*held));
      }
      store.saveItems(taken);
      QList<Sale> sales = repointed(store.loadOwned<Sale>({.liveOnly = false}), newIds, [](Sale& sale, auto repoint) {
        for (SaleLine& line : sale.lines) repoint(line.itemId);
      });
      store.upsertSales(sales);
      QList<StockMovement> movements = repointed(
          store.loadStockMovements(), newIds, [](StockMovement& movement, auto repoint) { repoint(movement.itemId); });
      store.upsertStockMovements(movements);
    }
    // The backend's item lacks them too when the taken item never reached it.
    for (Item& owner : ownerItemsGaining(store, takeovers)) {
      owner.updatedAt = laterThan(owner.updatedAt, now);
      store.upsertItem(owner);
    }
  });
}
