#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The selling price one purchase line set for an item. Lives only in its item's price history.
struct ItemPriceEntry {
  QString purchaseId{};
  QString purchaseLineId{};
  // The product name as written on the purchase line.
  QString purchaseLineProduct{};
  double price = 0;
  double quantity = 0;
  DateTime timestamp{};

  // A new entry stamped now; the caller fills in the rest.
  static ItemPriceEntry create();

  static const RecordSchema<ItemPriceEntry>& schema();
};

// One inventory item: a named product with its quantity on hand, selling price and the history
// of the selling prices that purchase lines set for it.
struct Item : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString itemId;
  QString ownerUid;
  QString name;
  QString category;
  double quantity = 0;
  double price = 0;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;
  // The purchase that created the item; "" for an item made by hand.
  QString sourcePurchaseId;
  // In order of addition; at most one entry per purchase line, the latest last.
  QList<ItemPriceEntry> priceHistory;

  // A new item with a fresh item id, created and then updated now (two clock readings).
  static Item create(const QString& category, const QString& name, double price, double quantity);

  // Stamps `entry` now and makes it the latest entry of its purchase line (replacing an older
  // one of the same purchase and line). Price, quantity and update time are the caller's. Answers
  // whether it replaced one.
  bool addPriceEntry(ItemPriceEntry entry);
  // Drops the entries of a purchase (of one of its lines when `purchaseLineId` is not empty) and
  // returns the price of the newest entry left, 0 when none is left. `price` is not changed.
  double removePriceEntry(const QString& purchaseId, const QString& purchaseLineId);
  // The price before the newest one; none with fewer than two entries.
  std::optional<double> previousPrice() const;

  static const RecordSchema<Item>& schema();
};
