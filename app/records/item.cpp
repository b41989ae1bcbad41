/*
 * Creates inventory items, maintains the selling-price history behind them and declares the stored
 * form of both records. The history list grows in order of addition, but price lookups go by
 * timestamp, with list order deciding between equal stamps. The methods that change the history
 * leave `price` and `updatedAt` alone, so a caller that wants the item to follow its history must
 * assign them itself.
 */
#include "records/item.h"

#include "base/ids.h"

#include <algorithm>

namespace {

// The entries newest first, leaving the item's own list in its order of addition.
QList<ItemPriceEntry> newestFirst(QList<ItemPriceEntry> entries) {
  // The strict `>` treats equal timestamps as equivalent, so the stable sort leaves them in list
  // order: of two entries with one stamp, the one added first counts as the newer.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ItemPriceEntry& a, const ItemPriceEntry& b) { return a.timestamp > b.timestamp; });
  return entries;
}

}  // namespace

ItemPriceEntry ItemPriceEntry::create() {
  ItemPriceEntry entry;
  entry.timestamp = DateTime::now();
  return entry;
}

Item Item::create(const QString& category, const QString& name, double price, double quantity) {
  Item item;
  item.itemId = newId();
  item.category = category;
  item.name = name;
  item.price = price;
  item.quantity = quantity;
  item.createdAt = DateTime::now();
  item.updatedAt = DateTime::now();
  return item;
}

bool Item::addPriceEntry(ItemPriceEntry entry) {
  entry.timestamp = DateTime::now();
  // Must run before the append, or the new entry would match its own ids and be removed too. Two
  // entries whose ids are both empty also count as the same line.
  const qsizetype replaced = priceHistory.removeIf([&](const ItemPriceEntry& existing) {
    return existing.purchaseId == entry.purchaseId && existing.purchaseLineId == entry.purchaseLineId;
  });
  priceHistory.append(std::move(entry));
  return replaced > 0;
}

double Item::removePriceEntry(const QString& purchaseId, const QString& purchaseLineId) {
  QList<ItemPriceEntry> history;
  for (const auto& existing : std::as_const(priceHistory)) {
    const bool ofPurchase = existing.purchaseId == purchaseId;
    // With entries P1/L1, P1/L2 and P2/L1, removing P1 with an empty line id leaves P2/L1, while
    // removing P1 with L2 leaves the other two.
    const bool ofLine = purchaseLineId.isEmpty() || existing.purchaseLineId == purchaseLineId;
    if (ofPurchase && ofLine) continue;
    history.append(existing);
  }
  priceHistory = std::move(history);
  // first() needs a non-empty list. A remaining entry priced 0 gives the same answer as an empty
  // history.
  if (priceHistory.isEmpty()) return 0;
  return newestFirst(priceHistory).first().price;
}

std::optional<double> Item::previousPrice() const {
  if (priceHistory.size() < 2) return std::nullopt;
  // The second of newestFirst(priceHistory), found in one pass: an entry beats another when it
  // is newer, or as new and earlier in the list (the stable sort keeps list order among equals).
  const ItemPriceEntry* newest = nullptr;
  const ItemPriceEntry* second = nullptr;
  for (const ItemPriceEntry& entry : priceHistory) {
    // For 10 at t1, 12 at t3 and 11 at t2: 10 becomes newest, 12 pushes it down to second, then 11
    // loses to 12 but beats 10, so the answer is 11.
    if (!newest || entry.timestamp > newest->timestamp) {
      second = newest;
      newest = &entry;
    } else if (!second || entry.timestamp > second->timestamp) {
      second = &entry;
    }
  }
  // Never null here: with two or more entries, the second one visited either pushes the first down
  // or fills the empty place itself.
  return second->price;
}

const RecordSchema<ItemPriceEntry>& ItemPriceEntry::schema() {
  using E = ItemPriceEntry;
  static const auto s = RecordSchema<E>()
                            .field("price", &E::price, {.readDefault = 0.0})
                            .field("purchaseId", &E::purchaseId)
                            .field("purchaseLineId", &E::purchaseLineId)
                            .field("purchaseLineProduct", &E::purchaseLineProduct)
                            .field("quantity", &E::quantity, {.readDefault = 0.0})
                            .field("timestamp", &E::timestamp);
  return s;
}

const RecordSchema<Item>& Item::schema() {
  // Built on the first call and shared afterwards; it calls ItemPriceEntry::schema(), which builds
  // itself on demand, so neither has to be requested first.
  static const auto s = RecordSchema<Item>("Item", CollectionKind::business)
                            .backend({.table = "items", .conflictTarget = "item_id"})
                            .id(&Item::id)
                            .field("category", &Item::category)
                            .createdAt("createdAt", &Item::createdAt)
                            .auditFields()
                            .deletedFlag("deleted", &Item::deleted)
                            .field("deletedAt", &Item::deletedAt)
                            .key("itemId", &Item::itemId, {.required = true})
                            .field("name", &Item::name, {.required = true})
                            .owner("ownerUid", &Item::ownerUid, {.required = true})
                            .reviewFields()
                            .computed("previousPrice", [](const Item& i) { return i.previousPrice(); })
                            .field("price", &Item::price, {.readDefault = 0.0, .required = true})
                            .list("priceHistory", &Item::priceHistory, ItemPriceEntry::schema(), {.keptApart = true})
                            .field("quantity", &Item::quantity, {.readDefault = 0.0, .required = true})
                            .field("sourcePurchaseId", &Item::sourcePurchaseId, {.indexed = true})
                            .updatedAt("updatedAt", &Item::updatedAt);
  return s;
}
