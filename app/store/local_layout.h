#pragma once

#include "store/sqlite_database.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// The layout of the local database file and its version. Two numbers in the file's header say
// what the file is: `application_id` marks it as Merovane's and `user_version` numbers its
// layout.
//
// Layout versions:
//   0  a file written before layouts were numbered: only our tables, neither number set.
//   1  every declared collection's table and indexes.
//   2  the owner's index of a collection with update times orders by them too.
//   3  every stored body of 512 bytes or more in the compact form (store/compact_body.h), a sale's
//      in about a quarter of its plain room; the remembered prices without their index on
//      customer and item. Bodies of versions 1 and 2 are plain; the readers still take them.
//   4  every stored body of 384 bytes or more compact, deflated from its collection's dictionary
//      (store/body_dictionaries.h); the remembered prices without their indexes on customer,
//      update time and the deleted flag. Bodies of earlier versions stay readable.
//   5  every stored body without the fields its row's columns keep exactly (the key, the owner,
//      the times, the flags and the other indexed ids; records/record_schema.h), which the readers
//      take from the columns; every body of 192 bytes or more compact (the remembered prices'
//      and the stock batches' too), from its collection's latest dictionary, its numbers in the
//      shortest float that holds each exactly.
//      Bodies of earlier versions, which hold those fields too, stay readable.
//   6  the items' price histories out of their bodies, in a table of their own, one row per item
//      (store/item_price_history_table.h), which every item read takes them from.
//   7  the order of this device's own changes to its synchronised rows, in a table of its own
//      (store/local_change_table.h), which the synchronisation sends them by.
//   8  the stock journal indexed only by its key, the owner's rows by update time and its source,
//      and the stock batches by their key, the owner's rows by update time and the deleted flag:
//      without the indexes on their other columns, which no query reads.
//   9  the order of this device's changes in a smaller form: one entry keyed by the collection's
//      number and the row's key (an id as its 16 bytes), with the counter and the collections'
//      numbers in two small tables of their own. The table of the form before is replaced.
//  10  every id in a table's columns (a text in the form the application makes ids in) as its 16
//      bytes (store/stored_id.h), which every read gives back as the same text.
//  11  the owner's index of a collection with update times on the owner alone again, as in
//      version 1: a rewrite of a row no longer moves its entry.
//  12  the stock journal and the remembered prices without the owner's index, which no look-up of
//      theirs reads.
//  13  every text in a table's columns that begins with an id and a colon as the id's 16 bytes and
//      the rest (store/stored_id.h), which every read gives back as the same text.
//  14  the sales without the index on their customer, which no look-up reads.
//
// A new version appends a step to the list in local_layout.cpp that brings a file of the
// version before up to it, within the transaction that runs every step. Steps add (tables,
// columns, indexes) or rewrite stored rows in a form the readers take; they never drop a table or
// a column (version 9 replaces the change order's own table, having moved every entry). Step 1 creates the tables from the current declarations, so a later step
// skips what already exists. A collection added to the declarations needs a step that creates
// it: a file of the latest version that lacks a declared table is refused as damaged.

// What the layout needs to know of one declared collection.
struct DeclaredCollection {
  QString name;
  QStringList createStatements;  // CREATE TABLE/INDEX IF NOT EXISTS
  QStringList columns;           // the table's columns, "id" and "data" included
  QStringList columnOnlyFields;  // the fields its columns alone keep, left out of its bodies
};

// How far a conversion of an existing file has come: reported when a step that rewrites rows
// begins (none done) and as it goes, so that the start-up can say why it takes a while. The
// share rowsDone / rowsInAll runs once from none to all across every step the file takes, each
// step an equal part of it; `toVersion` is the version the conversion ends at.
struct LayoutProgress {
  int toVersion = 0;
  std::int64_t rowsDone = 0;
  std::int64_t rowsInAll = 0;
};
using LayoutProgressReport = std::function<void(const LayoutProgress&)>;

class LocalLayout {
public:
  // "MRVN", the mark of a Merovane database.
  static constexpr std::int32_t kApplicationId = 0x4D52564E;

  explicit LocalLayout(std::vector<DeclaredCollection> collections) : collections_(std::move(collections)) {}

  // The version this build writes.
  static int latestVersion();

  // Reads the file's numbers and table names, writing nothing, and answers its layout version
  // (0 for a new file). Throws StoreError, leaving the file as it was, for a file written by a
  // newer version or one that is not a Merovane database. A file without Merovane's mark is taken
  // only when it is empty or laid out exactly as version 0 (every declared table, each with
  // exactly its declared columns): another program's tables, even under our names and with some
  // of our columns, are never changed.
  int inspect(SqliteDatabase& database) const;

  // Brings a file of `version` up to the latest one in one write transaction (none when it is
  // current; a failure or a kill leaves the file as it was), then checks that every declared
  // table is there: a missing one is a StoreError, never silently created again. `progress` (when
  // given) hears how a step that rewrites rows comes on.
  void bringUpToDate(SqliteDatabase& database, int version, const LayoutProgressReport& progress = {}) const;

private:
  void requireEveryTable(SqliteDatabase& database) const;

  std::vector<DeclaredCollection> collections_;
};
