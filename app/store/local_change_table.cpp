/*
 * Keeps one numbered entry for each changed row, taking the numbers from a counter held in a table
 * of its own. enter advances the counter and stamps the row's entry with it; a sync reads
 * highestNumber as its mark, selects rows through enteredUpToCondition and clears them with
 * forget. Collections are stored by a small code, so the statements on entries look the code up by
 * name. create has to run before the rest, and convertEarlierForm calls it while moving old
 * entries over.
 */
#include "store/local_change_table.h"

#include <optional>

namespace {

QString textLiteral(const QString& text) {
  // Doubles each quote, so O'Neil becomes 'O''Neil'. The copy is there because replace changes the
  // string it is called on.
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The earlier form's table while its entries move.
const QString kEarlierTable = QStringLiteral("LocalChangeEarlier");

}  // namespace

void LocalChangeTable::create(SqliteDatabase& database) {
  database.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"LocalChangeCollection\" (\"code\" INTEGER PRIMARY KEY, "
                               "\"name\" TEXT NOT NULL UNIQUE)"));
  database.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"LocalChangeCounter\" (\"number\" INTEGER NOT NULL)"));
  // The counter is a single row, added only while the table is empty, so running create again does
  // not set it back to 0.
  database.exec(QStringLiteral("INSERT INTO \"LocalChangeCounter\" (\"number\") SELECT 0 WHERE NOT EXISTS (SELECT 1 "
                               "FROM \"LocalChangeCounter\")"));
  // "key" has no declared type, so SQLite keeps the value as it is bound, text or bytes. WITHOUT
  // ROWID stores the rows in the primary key's own tree, which saves a second index.
  database.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"LocalChange\" (\"collection\" INTEGER NOT NULL, \"key\" "
                               "NOT NULL, \"number\" INTEGER NOT NULL, PRIMARY KEY (\"collection\", \"key\")) "
                               "WITHOUT ROWID"));
}

bool LocalChangeTable::inEarlierForm(SqliteDatabase& database) {
  // There the number was the row's own id, the table's only key.
  return database.queryInt(QStringLiteral("SELECT count(*) FROM pragma_table_info('LocalChange') WHERE \"name\" = "
                                          "'number' AND \"pk\" = 1")) > 0;
}

void LocalChangeTable::convertEarlierForm(SqliteDatabase& database) {
  // The counter lay in SQLite's table of AUTOINCREMENT counters, which forgets it with its table.
  const std::int64_t counter = database.queryInt(
      QStringLiteral("SELECT coalesce(max(\"seq\"), 0) FROM sqlite_sequence WHERE \"name\" = ") + textLiteral(kTable));
  // Frees the name first: create uses IF NOT EXISTS and would otherwise leave the old table in
  // place.
  database.exec(QStringLiteral("ALTER TABLE \"LocalChange\" RENAME TO \"") + kEarlierTable + QLatin1Char('"'));
  create(database);
  // Takes the highest of the three, so that no number is given twice. With a stored sequence of 57
  // and 40 as the highest entry left, the counter becomes 57 and the next entry gets 58.
  database.exec(QStringLiteral("UPDATE \"LocalChangeCounter\" SET \"number\" = max(\"number\", %1, (SELECT "
                               "coalesce(max(\"number\"), 0) FROM \"%2\"))")
                    .arg(counter)
                    .arg(kEarlierTable));
  // Has to come before the entries are copied, as each copy looks up its collection's code here.
  database.exec(QStringLiteral("INSERT OR IGNORE INTO \"LocalChangeCollection\" (\"name\") SELECT DISTINCT "
                               "\"collection\" FROM \"%1\" ORDER BY \"collection\"")
                    .arg(kEarlierTable));
  SqlStatement& insert = database.statement(
      QStringLiteral("INSERT INTO \"LocalChange\" (\"collection\", \"key\", \"number\") VALUES ((SELECT \"code\" FROM "
                     "\"LocalChangeCollection\" WHERE \"name\" = ?), ?, ?)"));
  {
    // The scope ends this read before the DROP below; SQLite refuses to drop a table that a
    // running SELECT still reads.
    StatementUse entries(database.statement(
        QStringLiteral("SELECT \"collection\", \"key\", \"number\" FROM \"%1\" ORDER BY \"number\"").arg(kEarlierTable)));
    while (entries->step()) {
      StatementUse into(insert);
      into->bindText(1, entries->columnText(0));
      into->bindText(2, entries->columnText(1));
      into->bindInt(3, entries->columnInt(2));
      into->step();
    }
  }
  database.exec(QStringLiteral("DROP TABLE \"%1\"").arg(kEarlierTable));
}

// Three steps in a fixed order: the collection gets its code, the counter goes up, the entry takes
// both. Without the first, a new collection's code would be NULL, which the column refuses. With
// the counter at 41, a row entered earlier as 12 moves to 42 and keeps a single entry.
void LocalChangeTable::enter(SqliteDatabase& database, const QString& collection, const QString& key) {
  {
    StatementUse st(database.statement(
        QStringLiteral("INSERT OR IGNORE INTO \"LocalChangeCollection\" (\"name\") VALUES (?)")));
    st->bindText(1, collection);
    st->step();
  }
  {
    StatementUse st(database.statement(QStringLiteral("UPDATE \"LocalChangeCounter\" SET \"number\" = \"number\" + 1")));
    st->step();
  }
  // REPLACE puts the row's entry under the new number.
  StatementUse st(database.statement(QStringLiteral(
      "INSERT OR REPLACE INTO \"LocalChange\" (\"collection\", \"key\", \"number\") VALUES ((SELECT \"code\" FROM "
      "\"LocalChangeCollection\" WHERE \"name\" = ?), ?, (SELECT \"number\" FROM \"LocalChangeCounter\"))")));
  st->bindText(1, collection);
  st->bindText(2, key);
  st->step();
}

std::int64_t LocalChangeTable::highestNumber(SqliteDatabase& database) {
  // The counter itself, not the highest entry left: entries are forgotten, numbers never reused.
  StatementUse st(database.statement(QStringLiteral("SELECT \"number\" FROM \"LocalChangeCounter\"")));
  return st->step() ? st->columnInt(0) : 0;
}

std::optional<std::int64_t> LocalChangeTable::numberOf(SqliteDatabase& database, const QString& collection,
                                                       const QString& key) {
  StatementUse st(database.statement(
      QStringLiteral("SELECT \"number\" FROM \"LocalChange\" WHERE \"collection\" = (SELECT \"code\" FROM "
                     "\"LocalChangeCollection\" WHERE \"name\" = ?) AND \"key\" = ?")));
  st->bindText(1, collection);
  st->bindText(2, key);
  // A collection never entered ends here too: its code is NULL, which equals nothing.
  if (!st->step()) return std::nullopt;
  return st->columnInt(0);
}

void LocalChangeTable::forget(SqliteDatabase& database, const QString& collection, const QStringList& keys,
                              std::int64_t mark) {
  if (keys.isEmpty()) return;
  // One transaction for all the keys. With a mark of 50, an entry numbered 48 goes, while one
  // renumbered to 53 stays.
  database.write([&] {
    StatementUse st(database.statement(
        QStringLiteral("DELETE FROM \"LocalChange\" WHERE \"collection\" = (SELECT \"code\" FROM "
                       "\"LocalChangeCollection\" WHERE \"name\" = ?) AND \"key\" = ? AND \"number\" <= ?")));
    for (const QString& key : keys) {
      // SQLite takes no new bindings on a statement that has been stepped until it is reset.
      st->reset();
      st->bindText(1, collection);
      st->bindText(2, key);
      st->bindInt(3, mark);
      st->step();
    }
  });
}

QString LocalChangeTable::enteredUpToCondition(const QString& collection, const QString& quotedKeyColumn) {
  // The collection is written in as a literal, which leaves the mark as the only parameter. The
  // column name goes in as given, so the caller quotes it. Its values must be stored in the same
  // form as "key", since SQLite never finds a text equal to a blob.
  return quotedKeyColumn +
         QStringLiteral(" IN (SELECT \"key\" FROM \"LocalChange\" WHERE \"collection\" = (SELECT \"code\" FROM "
                        "\"LocalChangeCollection\" WHERE \"name\" = ") +
         textLiteral(collection) + QStringLiteral(") AND \"number\" <= ?)");
}
