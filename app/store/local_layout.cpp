#include "store/local_layout.h"

#include "store/body_compaction.h"
#include "store/item_price_history_table.h"
#include "store/local_change_table.h"
#include "store/price_history_move.h"
#include "store/stored_id_move.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using Collections = std::vector<DeclaredCollection>;

// Version 1: every declared collection's table and indexes. A file of version 0 already holds
// them (its build created them on every start); a new file gets them here.
void createDeclaredCollections(SqliteDatabase& database, const Collections& collections) {
  for (const auto& collection : collections)
    for (const QString& statement : collection.createStatements) database.exec(statement);
}

// The declared collections' tables get exactly the indexes their declarations make: an index of
// ours they no longer declare goes, so that no write keeps it up to date, and those missing are
// created, in the pages it left free rather than at the end of the file. The tables the store
// keeps beside the collections keep theirs.
void keepDeclaredIndexesOnly(SqliteDatabase& database, const Collections& collections) {
  QStringList declared;
  QSet<QString> tables;
  for (const auto& collection : collections) {
    declared += collection.createStatements;
    tables.insert(collection.name);
  }
  QStringList present;
  {
    StatementUse st(database.statement(
        QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")));
    while (st->step())
      if (tables.contains(st->columnText(1))) present << st->columnText(0);
  }
  for (const QString& name : present) {
    const QString quotedName =
        QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const QString creation = QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quotedName + QStringLiteral(" ON ");
    const bool stillDeclared =
        std::any_of(declared.cbegin(), declared.cend(), [&](const QString& s) { return s.startsWith(creation); });
    if (!stillDeclared) database.exec(QStringLiteral("DROP INDEX ") + quotedName);
  }
  createDeclaredCollections(database, collections);
}

// Version 3: the remembered prices without the index on customer and item that no query reads
// (the prices are looked up in memory). Its bodies were made compact here; every file of an
// earlier version now passes through version 5's rewrite, which writes them in today's form.
void dropPriceCustomerItemIndex(SqliteDatabase& database, const Collections&, const LayoutProgressReport&) {
  database.exec(QStringLiteral("DROP INDEX IF EXISTS \"CustomerItemPrice_customerKey_itemId\""));
}

// Version 4: the remembered prices without the indexes on customer, update time and the deleted
// flag that no query reads (the owner's index serves their loads, the item's their deletion with
// an item). Its bodies were made compact from their dictionaries here; version 5's rewrite now
// does that too.
void dropUnreadPriceIndexes(SqliteDatabase& database, const Collections&, const LayoutProgressReport&) {
  for (const char* index : {"CustomerItemPrice_customerKey", "CustomerItemPrice_updatedAt", "CustomerItemPrice_deleted"})
    database.exec(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(QLatin1StringView(index)));
}

// Version 5: every stored body in today's form: without the fields its row's columns alone keep,
// its numbers in their shortest exact form, and from 192 bytes up compact from its collection's
// latest dictionary.
void writeEveryBodyInTodaysForm(SqliteDatabase& database, const Collections& collections,
                                const LayoutProgressReport& progress) {
  std::vector<StoredBodies> tables;
  for (const auto& collection : collections) tables.push_back({collection.name, collection.columnOnlyFields});
  compactStoredBodies(database, tables, [&](std::int64_t done, std::int64_t total) {
    if (progress && total > 0) progress({.toVersion = 5, .rowsDone = done, .rowsInAll = total});
  });
}

// Version 6: the items' price histories in a table of their own, out of the items' bodies, so
// that a purchase save writes the one entry of its line instead of its item's whole history.
void movePriceHistoriesOutOfItems(SqliteDatabase& database, const Collections&, const LayoutProgressReport& progress) {
  movePriceHistoriesApart(database, [&](std::int64_t done, std::int64_t total) {
    if (progress && total > 0) progress({.toVersion = 6, .rowsDone = done, .rowsInAll = total});
  });
}

// Version 7: the order of this device's own changes (store/local_change_table.h), which a sync
// sends by. A file of an earlier version starts with none entered: its rows changed since its
// last sync are entered by that owner's next sync, from the time cursor it kept then
// (sync/local_change_adoption.h).
void addLocalChangeOrder(SqliteDatabase& database, const Collections&, const LayoutProgressReport&) {
  LocalChangeTable::create(database);
}

// Version 8: the stock journal and the stock batches without the indexes no query reads. A sale
// writes a movement for each batch a line takes and rewrites that batch, and every index of
// theirs took an entry of each (the journal's near the room of its rows again). Both are read by
// key and by the owner's rows (by update time for a sync), the journal also by source (the few
// rows of one sale or purchase); their other columns stay, for filters.
void dropUnreadStockIndexes(SqliteDatabase& database, const Collections&, const LayoutProgressReport&) {
  for (const char* index :
       {"StockMovement_commandUuid", "StockMovement_itemId", "StockMovement_occurredAt", "StockMovement_productName",
        "StockMovement_relatedBatchId", "StockMovement_reversesMovementId", "StockMovement_sourceLineId",
        "StockMovement_sourceType", "StockMovement_type", "StockMovement_updatedAt", "StockBatch_createdAt",
        "StockBatch_productName", "StockBatch_sourceId", "StockBatch_sourceType", "StockBatch_updatedAt"})
    database.exec(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(QLatin1StringView(index)));
}

// Version 9: the order of this device's changes in its small form (store/local_change_table.h):
// keyed by collection and row key alone, a collection by its number, an id by its 16 bytes. A
// sale enters a score of rows, which took about two kilobytes in the form before. A file of a
// version before 7 got this form from step 7. The entries move by the million in seconds, so the
// step reports no progress of its own.
void compactLocalChangeOrder(SqliteDatabase& database, const Collections&, const LayoutProgressReport&) {
  if (LocalChangeTable::inEarlierForm(database)) LocalChangeTable::convertEarlierForm(database);
  else LocalChangeTable::create(database);
}

// Version 10: every id in the tables' columns as its 16 bytes (store/stored_id.h) instead of its
// 36 characters: a sale's rows and their indexes hold some forty ids (its movements alone a
// key, an owner, a source, a line, an item, a batch and a command each), which took near half
// the room a sale adds to the file. Version 13 runs it again for the texts that begin with an
// id, which the bytes of the id now keep too (a file of an earlier version gets both at step 10).
void storeColumnIdsAsBytes(SqliteDatabase& database, const Collections& collections,
                           const LayoutProgressReport& progress, int toVersion,
                           std::vector<IdColumns> tables = {}) {
  for (const auto& collection : collections) {
    IdColumns table{collection.name, collection.columns};
    table.columns.removeAll(QStringLiteral("id"));
    table.columns.removeAll(QStringLiteral("data"));
    tables.push_back(std::move(table));
  }
  storeIdsAsBytes(database, tables, [&](std::int64_t done, std::int64_t total) {
    if (progress && total > 0) progress({.toVersion = toVersion, .rowsDone = done, .rowsInAll = total});
  });
}

// Version 11: the owner's index of a collection with update times holds the owner alone. A sale
// rewrites its batches, items and remembered prices, and each rewrite moved the row's entry in
// that index to the end, leaving a hole behind: near a kilobyte a sale. Since version 7 a sync
// sends what the order of this device's changes names, and no query reads the owner's rows by
// update time but the one that enters a file's earlier changes in that order, once.
void indexOwnersAlone(SqliteDatabase& database, const Collections& collections, const LayoutProgressReport&) {
  keepDeclaredIndexesOnly(database, collections);
}

// Version 12: the stock journal and the remembered prices without the owner's index. A sale adds
// a movement for each batch a line takes and a remembered price for each customer and item met
// for the first time, and each took an entry in that index as well, some 300 bytes a sale. Their
// owner's rows are read by walking the table; their look-ups go by key, source or item.
void dropUnreadOwnerIndexes(SqliteDatabase& database, const Collections& collections, const LayoutProgressReport&) {
  keepDeclaredIndexesOnly(database, collections);
}

// Version 13: a text that begins with an id and a colon kept as the id's 16 bytes and the rest
// (store/stored_id.h). Every stock-out names its sale line as "<sale id>:<item>:<time>", some 80
// characters, near a quarter of the journal's row. The order of this device's changes binds its
// keys the same way, so a key of that form (none the application makes) is moved there too.
void storeIdPrefixesAsBytes(SqliteDatabase& database, const Collections& collections,
                            const LayoutProgressReport& progress) {
  storeColumnIdsAsBytes(database, collections, progress, 13,
                        {IdColumns{LocalChangeTable::kTable, {QStringLiteral("key")}}});
}

// Version 14: the sales without the index on their customer, which no look-up reads (a
// customer's sales are found among the sales held); each sale took an entry in it.
void dropUnreadSaleCustomerIndex(SqliteDatabase& database, const Collections& collections,
                                 const LayoutProgressReport&) {
  keepDeclaredIndexesOnly(database, collections);
}

struct LayoutStep {
  int version;  // the version the step brings the file to
  void (*apply)(SqliteDatabase&, const Collections&, const LayoutProgressReport&);
  bool rewritesRows = false;  // reports its progress
};

const std::vector<LayoutStep>& layoutSteps() {
  static const std::vector<LayoutStep> steps{
      {1, [](SqliteDatabase& database, const Collections& collections,
             const LayoutProgressReport&) { createDeclaredCollections(database, collections); }},
      // Version 2 ordered the owner's index of a collection with update times by them too,
      // replacing the owner-only index of version 1 (version 11 went back to it).
      {2, [](SqliteDatabase& database, const Collections& collections,
             const LayoutProgressReport&) { keepDeclaredIndexesOnly(database, collections); }},
      {3, dropPriceCustomerItemIndex},
      {4, dropUnreadPriceIndexes},
      {5, writeEveryBodyInTodaysForm, true},
      {6, movePriceHistoriesOutOfItems, true},
      {7, addLocalChangeOrder},
      {8, dropUnreadStockIndexes},
      {9, compactLocalChangeOrder},
      {10, [](SqliteDatabase& database, const Collections& collections,
              const LayoutProgressReport& progress) { storeColumnIdsAsBytes(database, collections, progress, 10); },
       true},
      {11, indexOwnersAlone},
      {12, dropUnreadOwnerIndexes},
      {13, storeIdPrefixesAsBytes, true},
      {14, dropUnreadSaleCustomerIndex},
  };
  return steps;
}

StoreError openError(const QString& text, int code) {
  return StoreError(QStringLiteral("Local database error (open): ") + text, code);
}

StoreError notOurs(const QString& path, const QString& why) {
  return openError(QStringLiteral("%1 is not a Merovane database (%2); the file was left unchanged").arg(path, why),
                   SQLITE_NOTADB);
}

// The file's own tables (SQLite's internal ones left out).
QStringList tableNames(SqliteDatabase& database) {
  StatementUse st(database.statement(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")));
  QStringList names;
  while (st->step()) names << st->columnText(0);
  return names;
}

// The columns of the file's table `table`, in order.
QStringList columnNames(SqliteDatabase& database, const QString& table) {
  StatementUse st(database.statement(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid")));
  st->bindText(1, table);
  QStringList names;
  while (st->step()) names << st->columnText(0);
  return names;
}

// Whether a table of the file was made from `collection`'s declaration: exactly its columns. A
// table with fewer would take our rows only to fail at the first write that names the others.
bool laidOutAs(const QStringList& columns, const DeclaredCollection& collection) {
  return QSet<QString>(columns.cbegin(), columns.cend()) ==
         QSet<QString>(collection.columns.cbegin(), collection.columns.cend());
}

QString quotedList(const QStringList& names) {
  QStringList quoted;
  for (const QString& name : names) quoted << QLatin1Char('"') + name + QLatin1Char('"');
  return quoted.join(QStringLiteral(", "));
}

}  // namespace

int LocalLayout::latestVersion() { return layoutSteps().back().version; }

int LocalLayout::inspect(SqliteDatabase& database) const {
  const QString& path = database.path();
  const std::int64_t applicationId = database.queryInt(QStringLiteral("PRAGMA application_id"));
  const std::int64_t version = database.queryInt(QStringLiteral("PRAGMA user_version"));
  if (applicationId == kApplicationId) {
    if (version > latestVersion())
      throw openError(QStringLiteral("%1 was written by a newer version of Merovane (layout version %2; this version "
                                     "reads up to %3). Update Merovane to open it; the file was left unchanged")
                          .arg(path)
                          .arg(version)
                          .arg(latestVersion()),
                      SQLITE_CANTOPEN);
    if (version < 0) throw notOurs(path, QStringLiteral("unknown layout version %1").arg(version));
    return int(version);
  }
  if (applicationId != 0)
    throw notOurs(path, QStringLiteral("it belongs to another application, id %1").arg(applicationId));
  if (version != 0)
    throw notOurs(path, QStringLiteral("it has a layout version, %1, without Merovane's mark").arg(version));
  QHash<QString, const DeclaredCollection*> declared;
  for (const auto& collection : collections_) declared.insert(collection.name, &collection);
  QStringList unknown;
  QStringList otherwiseLaidOut;
  QStringList found;
  for (const QString& table : tableNames(database)) {
    const DeclaredCollection* collection = declared.value(table);
    if (!collection) unknown << table;
    else if (!laidOutAs(columnNames(database, table), *collection)) otherwiseLaidOut << table;
    else found << table;
  }
  if (!unknown.isEmpty())
    throw notOurs(path, QStringLiteral("it holds tables Merovane does not know: ") + quotedList(unknown));
  if (!otherwiseLaidOut.isEmpty())
    throw notOurs(path, QStringLiteral("it holds tables with Merovane's names but other columns: ") +
                            quotedList(otherwiseLaidOut));
  // Our tables were always made all at once: a file with only some of them was made by another
  // program (an empty file has none).
  if (!found.isEmpty() && found.size() != qsizetype(collections_.size())) {
    const QString why = QStringLiteral("it holds only %1 of Merovane's %2 tables");
    throw notOurs(path, why.arg(found.size()).arg(collections_.size()));
  }
  return 0;
}

void LocalLayout::bringUpToDate(SqliteDatabase& database, int version, const LayoutProgressReport& progress) const {
  if (version == latestVersion()) {
    requireEveryTable(database);
    return;
  }
  // One progress across the steps that rewrite rows, each an equal share of it, so that the
  // start-up shows one conversion from none to all done however many steps the file takes.
  std::int64_t rewritingSteps = 0;
  for (const auto& step : layoutSteps())
    if (step.version > version && step.rewritesRows) ++rewritingSteps;
  std::int64_t stepsDone = 0;
  LayoutProgress last{.toVersion = latestVersion(), .rowsDone = 0, .rowsInAll = 1};
  const LayoutProgressReport overall = [&](const LayoutProgress& step) {
    last = {.toVersion = latestVersion(),
            .rowsDone = stepsDone * step.rowsInAll + step.rowsDone,
            .rowsInAll = rewritingSteps * step.rowsInAll};
    if (progress) progress(last);
  };
  database.write([&] {
    for (const auto& step : layoutSteps()) {
      if (step.version <= version) continue;
      step.apply(database, collections_, overall);
      if (step.rewritesRows) ++stepsDone;
    }
    // A step with no rows to move says nothing, and the last word must still be "all done".
    if (progress && rewritingSteps > 0 && last.rowsDone < last.rowsInAll)
      progress({.toVersion = latestVersion(), .rowsDone = last.rowsInAll, .rowsInAll = last.rowsInAll});
    database.exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
    database.exec(QStringLiteral("PRAGMA user_version=%1").arg(latestVersion()));
    requireEveryTable(database);
  });
}

void LocalLayout::requireEveryTable(SqliteDatabase& database) const {
  const QStringList present = tableNames(database);
  QStringList required{ItemPriceHistoryTable::kTable, LocalChangeTable::kTable, LocalChangeTable::kCollections,
                       LocalChangeTable::kCounter};
  for (const auto& collection : collections_) required << collection.name;
  for (const QString& table : required) {
    if (!present.contains(table))
      throw openError(QStringLiteral("the table \"%1\" is missing from %2; the file was changed outside Merovane and "
                                     "needs repair")
                          .arg(table, database.path()),
                      SQLITE_CORRUPT);
  }
}
