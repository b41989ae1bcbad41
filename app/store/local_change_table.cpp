#include "store/local_change_table.h"

void LocalChangeTable::create(SqliteDatabase& database) {
  database.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"LocalChange\" (\"number\" INTEGER PRIMARY KEY "
                               "AUTOINCREMENT, \"collection\" TEXT NOT NULL, \"key\" TEXT NOT NULL, "
                               "UNIQUE (\"collection\", \"key\"))"));
}

void LocalChangeTable::enter(SqliteDatabase& database, const QString& collection, const QString& key) {
  // REPLACE deletes the row's earlier entry and inserts a new one, which takes the next number.
  StatementUse st(database.statement(
      QStringLiteral("INSERT OR REPLACE INTO \"LocalChange\" (\"collection\", \"key\") VALUES (?, ?)")));
  st->bindText(1, collection);
  st->bindText(2, key);
  st->step();
}

std::int64_t LocalChangeTable::highestNumber(SqliteDatabase& database) {
  // The counter itself, not the highest entry left: entries are forgotten, numbers never reused.
  StatementUse st(database.statement(QStringLiteral("SELECT \"seq\" FROM sqlite_sequence WHERE \"name\" = ?")));
  st->bindText(1, kTable);
  return st->step() ? st->columnInt(0) : 0;
}

std::optional<std::int64_t> LocalChangeTable::numberOf(SqliteDatabase& database, const QString& collection,
                                                       const QString& key) {
  StatementUse st(database.statement(
      QStringLiteral("SELECT \"number\" FROM \"LocalChange\" WHERE \"collection\" = ? AND \"key\" = ?")));
  st->bindText(1, collection);
  st->bindText(2, key);
  if (!st->step()) return std::nullopt;
  return st->columnInt(0);
}

void LocalChangeTable::forget(SqliteDatabase& database, const QString& collection, const QStringList& keys,
                              std::int64_t mark) {
  if (keys.isEmpty()) return;
  database.write([&] {
    StatementUse st(database.statement(QStringLiteral(
        "DELETE FROM \"LocalChange\" WHERE \"collection\" = ? AND \"key\" = ? AND \"number\" <= ?")));
    for (const QString& key : keys) {
      st->reset();
      st->bindText(1, collection);
      st->bindText(2, key);
      st->bindInt(3, mark);
      st->step();
    }
  });
}

QString LocalChangeTable::enteredUpToCondition(const QString& collection, const QString& quotedKeyColumn) {
  const QString literal = QLatin1Char('\'') + QString(collection).replace(QLatin1Char('\''), QStringLiteral("''")) +
                          QLatin1Char('\'');
  return quotedKeyColumn + QStringLiteral(" IN (SELECT \"key\" FROM \"LocalChange\" WHERE \"collection\" = ") +
         literal + QStringLiteral(" AND \"number\" <= ?)");
}
