#pragma once

// Test helpers that look at a collection's stored rows through a second SQLite connection:
// the stored data of one row (inflated when compact), rewriting it (to test read defaults of missing or
// unusable values), and comparing two records field by field through their stored form.

#include "records/record_schema.h"
#include "store/compact_body.h"
#include "store/stored_body_codec.h"
#include "store/stored_id.h"

#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace stored_rows {

class Connection {
public:
  explicit Connection(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db_); }
  ~Connection() { sqlite3_close(db_); }
  sqlite3* get() const { return db_; }

private:
  sqlite3* db_ = nullptr;
};

inline QByteArray utf8(const QString& text) { return text.toUtf8(); }

// Binds a key as the store keeps it in its column: an id as its 16 bytes, any other text as text.
inline void bindKey(sqlite3_stmt* st, int index, const QString& key) {
  if (const std::optional<QByteArray> id = storedIdBytes(key)) {
    sqlite3_bind_blob(st, index, id->constData(), int(id->size()), SQLITE_TRANSIENT);
    return;
  }
  const QByteArray k = utf8(key);
  sqlite3_bind_text(st, index, k.constData(), int(k.size()), SQLITE_TRANSIENT);
}

// The first column of the first row a query answers on the closed file, as text ("" when none).
inline std::string firstAnswerOf(const QString& dbPath, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string answer;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return answer;
}

// The stored data of the row whose `keyColumn` holds `key`.
inline QCborMap storedData(const QString& dbPath, const QString& table, const QString& keyColumn, const QString& key) {
  Connection c(dbPath);
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = utf8(QStringLiteral("SELECT \"data\" FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn));
  EXPECT_EQ(sqlite3_prepare_v2(c.get(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
  bindKey(st, 1, key);
  QCborMap map;
  if (sqlite3_step(st) == SQLITE_ROW) {
    const QByteArrayView stored(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    BodyInflater inflater;
    if (const std::optional<QByteArrayView> plain = inflater.cborOf(stored))
      map = QCborValue::fromCbor(plain->toByteArray()).toMap();
  }
  sqlite3_finalize(st);
  return map;
}

// Replaces the stored bytes of that row's data (any bytes: an older or damaged body too).
inline void rewriteStoredBytes(const QString& dbPath, const QString& table, const QString& keyColumn,
                               const QString& key, const QByteArray& blob) {
  Connection c(dbPath);
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = utf8(QStringLiteral("UPDATE \"%1\" SET \"data\" = ? WHERE \"%2\" = ?").arg(table, keyColumn));
  ASSERT_EQ(sqlite3_prepare_v2(c.get(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
  sqlite3_bind_blob(st, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
  bindKey(st, 2, key);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
}

// Replaces the stored data of that row.
inline void rewriteStoredData(const QString& dbPath, const QString& table, const QString& keyColumn, const QString& key,
                              const QCborMap& data) {
  rewriteStoredBytes(dbPath, table, keyColumn, key, QCborValue(data).toCbor());
}

// Keeps only the named fields of the stored row (every other value goes missing), as a row
// written by another version holds them: with a field this version does not declare. (No version
// writes a body without a field; an empty map is damage.)
inline void keepOnly(const QString& dbPath, const QString& table, const QString& keyColumn, const QString& key,
                     const QStringList& names) {
  const QCborMap stored = storedData(dbPath, table, keyColumn, key);
  QCborMap kept{{QStringLiteral("fieldOfAnotherVersion"), true}};
  for (const QString& name : names)
    if (stored.contains(name)) kept.insert(name, stored.value(name));
  rewriteStoredData(dbPath, table, keyColumn, key, kept);
}

// Gives `record` the values of `stored`'s fields that the row's columns alone keep: a row reads
// those from its columns, whatever its body holds.
template <class R>
void takeColumnsOf(R& record, const R& stored) {
  for (const auto* field : R::schema().columnOnlyFields()) field->readColumn(record, field->columnValue(stored));
}

// Two records hold the same value in every declared field (stored computed values included).
template <class R>
::testing::AssertionResult sameFields(const R& expected, const R& actual) {
  const QCborMap a = QCborValue::fromCbor(encodeStored(R::schema(), expected)).toMap();
  const QCborMap b = QCborValue::fromCbor(encodeStored(R::schema(), actual)).toMap();
  for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
    const QCborValue other = b.value(it.key());
    if (it.value() != other)
      return ::testing::AssertionFailure() << "field " << it.key().toString().toStdString()
                                           << " differs: " << it.value().toDiagnosticNotation().toStdString() << " vs "
                                           << other.toDiagnosticNotation().toStdString();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace stored_rows
