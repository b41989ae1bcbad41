#pragma once

#include "base/text_pool.h"
#include "records/item.h"
#include "store/compact_body.h"
#include "store/sqlite_database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The items' price histories, kept apart from the items' bodies (Item::priceHistory is declared
// keptApart): one row per item that has a history, keyed by the item's row id, holding its
// entries in order. A history grows with every stock-in of its item, so a purchase save appends
// the one entry of its line to the row instead of writing the item's whole history again.
//
// A row's value is a run of pieces, each its length (four bytes, big-endian) and then a stored
// body (store/compact_body.h, from the items' dictionary) of a CBOR list of entries. A history
// written whole is one piece; an appended entry adds a short plain one, until the next whole
// write folds them together again.
//
// An object keeps the zlib streams and buffers its writes and reads reuse; it serves one thread.
// Every operation runs inside the caller's write transaction (or is one statement), beside the
// item write it belongs to.
class ItemPriceHistoryTable {
public:
  static inline const QString kTable = QStringLiteral("ItemPriceHistory");

  // CREATE TABLE IF NOT EXISTS statement.
  static QString createStatement();

  // Gives each item its stored entries, in their order, replacing the list it holds. Items that
  // were never stored (no row id) keep theirs.
  void attach(SqliteDatabase& database, QList<Item>& items);

  // The stored history becomes `item`'s list (an item written whole).
  void replace(SqliteDatabase& database, const Item& item);
  // Adds the item's latest entry after the stored ones (Item::addPriceEntry that replaced no
  // earlier entry of its line).
  void appendLatest(SqliteDatabase& database, const Item& item);

  // Every history of an item that is no longer stored goes; every history goes.
  static void removeOrphans(SqliteDatabase& database);
  static void clear(SqliteDatabase& database);

  // The stored value of `entries` written whole.
  const QByteArray& encode(const QList<ItemPriceEntry>& entries);
  // Reads the stored value `stored` of `item`'s history into its list (appending). When it does
  // not decode, marks `database` damaged and throws the StoreError naming the item.
  void decode(SqliteDatabase& database, QByteArrayView stored, Item& item, TextPool& texts);

private:
  // Appends the piece holding `entries` to value_.
  void appendPiece(QList<ItemPriceEntry>::const_iterator from, QList<ItemPriceEntry>::const_iterator to);

  BodyDeflater deflater_;
  BodyInflater inflater_;
  QByteArray plain_, scratch_, value_;
};
