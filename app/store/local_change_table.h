#pragma once

#include "store/sqlite_database.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The order in which this device changed its synchronised rows: an order no clock moves.
//
// A local write that adds a row of the business or access data, or gives one a new update time,
// enters the row's collection and key here, in the write's own transaction, under the next
// number of a counter that only grows (the table's AUTOINCREMENT never gives a number twice). A
// row changed again takes a new number. Rows stored from a pull are not entered: they are the
// backend's already.
//
// A sync sends the rows entered up to the highest number it read (its mark) and then forgets the
// entries of the rows the backend took, each only while it still holds a number at or below the
// mark: a row changed again meanwhile keeps its newer entry and goes with the next sync. So every
// committed local change is sent after its last change, once it went through, whatever the
// device's clock did between syncs.
//
// An entry takes a few dozen bytes, as a sale enters a score of rows (the sale, its batches,
// items, remembered prices and stock movements) and a shop that has not synced for a while keeps
// every one of them: the entries are keyed by collection and row key alone (no second index), the
// collection by a small number given on its first entry (kCollections), and a key in the form the
// application makes ids in (lowercase uuid text) by its 16 bytes. The counter is a row of its own
// (kCounter).
class LocalChangeTable {
public:
  static inline const QString kTable = QStringLiteral("LocalChange");
  // The collections' numbers.
  static inline const QString kCollections = QStringLiteral("LocalChangeCollection");
  // The highest number given so far.
  static inline const QString kCounter = QStringLiteral("LocalChangeCounter");

  // Creates the tables (a layout step; nothing when they exist).
  static void create(SqliteDatabase& database);
  // Whether the file holds the entries in the form before this one (one row per entry under its
  // number, with the collection's name and the key as text beside an index on both).
  static bool inEarlierForm(SqliteDatabase& database);
  // Moves the entries of the earlier form into this one, keeping every number and the counter
  // (a layout step, within its transaction).
  static void convertEarlierForm(SqliteDatabase& database);
  // Enters the row under the next number.
  static void enter(SqliteDatabase& database, const QString& collection, const QString& key);
  // The highest number given so far (0 before any).
  static std::int64_t highestNumber(SqliteDatabase& database);
  // The number of the row's entry; none when the row holds no change to send.
  static std::optional<std::int64_t> numberOf(SqliteDatabase& database, const QString& collection,
                                              const QString& key);
  // Forgets the entries of the rows `keys` of `collection` numbered at or below `mark`.
  static void forget(SqliteDatabase& database, const QString& collection, const QStringList& keys, std::int64_t mark);
  // An SQL condition on the collection's key column (`quotedKeyColumn`) that holds for its rows
  // entered at or below a mark, the one value it binds.
  static QString enteredUpToCondition(const QString& collection, const QString& quotedKeyColumn);
};
