#pragma once

#include "records/item.h"
#include "store/sqlite_database.h"

#include <QList>
#include <QString>
#include <QStringList>

// The items' price histories, kept apart from the items' bodies (Item::priceHistory is declared
// keptApart): one row per entry, under its item's owner and id, at its position in the item's
// list. A history grows with every stock-in of its item, so a purchase save writes the one entry
// of its line here instead of writing the item's whole history again in its body.
//
// Rows are found by owner, item, purchase and purchase line; they are unique by owner, item and
// position, so that a pulled item holding two entries of one line keeps both. Every operation
// runs inside the caller's write transaction (or is one statement), beside the item write it
// belongs to.
class ItemPriceEntryTable {
public:
  static inline const QString kTable = QStringLiteral("ItemPriceEntry");

  // CREATE TABLE/INDEX IF NOT EXISTS statements.
  static QStringList createStatements();

  // Gives each item of `owner` its entries, in their order, replacing the list it holds. A long
  // list is served by one ordered read of the owner's entries, a short one item by item.
  static void attach(SqliteDatabase& database, const QString& owner, QList<Item>& items);

  // The stored entries become `item`'s list, in its order (an item written whole).
  static void replace(SqliteDatabase& database, const Item& item);
  // Puts `entry` as the item's latest entry, in place of the stored entries of its purchase line
  // (as Item::addPriceEntry does to the list).
  static void putLatest(SqliteDatabase& database, const Item& item, const ItemPriceEntry& entry);
  // Removes the item's entries of the purchase (of its line `purchaseLineId`, when not empty), as
  // Item::removePriceEntry does to the list.
  static void remove(SqliteDatabase& database, const Item& item, const QString& purchaseId,
                     const QString& purchaseLineId);
  // Stores `entries` as the whole list of an item that has none stored.
  static void insert(SqliteDatabase& database, const QString& owner, const QString& itemId,
                     const QList<ItemPriceEntry>& entries);

  // The owner's entries move to `toOwner`; every entry of `owner` goes; every entry goes.
  static void moveOwner(SqliteDatabase& database, const QString& owner, const QString& toOwner);
  static void removeOwner(SqliteDatabase& database, const QString& owner);
  static void clear(SqliteDatabase& database);
};
