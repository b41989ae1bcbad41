#pragma once

// Turns a closed store file into one as an earlier layout wrote it, so that tests and benchmarks
// can convert a file of that layout. Every earlier layout indexes the sales' customer; version 13 is
// otherwise today's form. Every one before 13 keeps a text that begins with an id and a colon as
// text; version 12 is otherwise today's form. Every one before 12 indexes the owner's column of the stock
// journal and the remembered prices; version 11 is otherwise today's form. Every one from 2 on
// indexes the owner's rows of a
// collection with update times by owner and update time; version 10 is otherwise today's form. Every one
// before 10 keeps the ids in its tables' columns as their text (36 characters); version 9 is
// otherwise today's form. Every one before 9 keeps the order of this device's changes
// in its earlier form (one row per entry, names and keys as text); version 8 is otherwise today's
// form. Every layout before 8 indexes the stock journal and the stock batches on each column they
// keep; version 7 is otherwise today's form. Every one before it
// keeps an item's price history in the item's body (after its price), and has no table of price
// histories; version 5 is otherwise today's form, and the body of every version before 5 holds
// every stored field, those its row's columns keep included:
//   version 1  every body plain CBOR; the remembered prices indexed on customer and item together
//              and on customer, update time and the deleted flag each.
//   version 3  bodies of 512 bytes or more compact without a dictionary, shorter ones plain; the
//              remembered prices indexed on customer, update time and the deleted flag.
//   version 4  bodies of 384 bytes or more compact from their collection's first dictionary,
//              shorter ones plain.
// Every body holds exactly the CBOR that version's store wrote (a compact one inflates to it).

#include "base/type_list.h"
#include "records/all_collections.h"
#include "store/body_dictionaries.h"
#include "store/compact_body.h"
#include "store/item_price_history_table.h"
#include "store/stored_body_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QtEndian>
#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace plain_layout_detail {

struct BodyForm {
  BodyInflater inflater;
  BodyDeflater deflater;
  QByteArray compact;
  qsizetype compactFrom = 0;  // 0: every body plain
  bool fromDictionary = false;
};

inline void failIf(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "rewriteInEarlierLayout, %s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

inline SqlValue columnOf(sqlite3_stmt* st, int index) {
  switch (sqlite3_column_type(st, index)) {
    case SQLITE_INTEGER:
      return std::int64_t(sqlite3_column_int64(st, index));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, index);
    case SQLITE_TEXT:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, index)),
                               sqlite3_column_bytes(st, index));
    default:
      return nullptr;
  }
}

// Gives every body of R's table the fields its columns alone keep, in declaration order, as the
// bodies of earlier layouts held them (plain: the caller gives them their earlier form).
template <class R>
void restoreWholeBodies(sqlite3* db, BodyInflater& inflater) {
  const auto& s = R::schema();
  const auto& columnOnly = s.columnOnlyFields();
  if (columnOnly.empty()) return;
  QByteArray select = "SELECT id, data";
  for (const auto* f : columnOnly) select += ", " + RecordSchema<R>::quoted(f->name).toUtf8();
  const QByteArray table = RecordSchema<R>::quoted(s.collection()).toUtf8();
  sqlite3_stmt* read = nullptr;
  failIf(db, sqlite3_prepare_v2(db, (select + " FROM " + table).constData(), -1, &read, nullptr), "select");
  std::vector<std::pair<std::int64_t, QByteArray>> whole;
  while (sqlite3_step(read) == SQLITE_ROW) {
    const QByteArrayView stored(static_cast<const char*>(sqlite3_column_blob(read, 1)), sqlite3_column_bytes(read, 1));
    const std::optional<QByteArrayView> cbor = inflater.cborOf(stored);
    if (!cbor) std::abort();
    const QCborMap body = QCborValue::fromCbor(cbor->toByteArray()).toMap();
    R record{};
    QCborMap fields;
    for (const auto& f : s.fields()) {
      const auto at = std::find(columnOnly.begin(), columnOnly.end(), f.get());
      if (at == columnOnly.end()) {
        if (body.contains(f->name)) fields.insert(f->name, body.value(f->name));
        continue;
      }
      f->readColumn(record, columnOf(read, 2 + int(at - columnOnly.begin())));
      QByteArray value;
      {
        QCborStreamWriter out(&value);
        CborStoredSink sink(out);
        f->writeStored(sink, record);
      }
      fields.insert(f->name, QCborValue::fromCbor(value));
    }
    whole.emplace_back(sqlite3_column_int64(read, 0), fields.toCborValue().toCbor());
  }
  sqlite3_finalize(read);
  sqlite3_stmt* write = nullptr;
  const QByteArray update = "UPDATE " + table + " SET data = ? WHERE id = ?";
  failIf(db, sqlite3_prepare_v2(db, update.constData(), -1, &write, nullptr), "update");
  for (const auto& [id, body] : whole) {
    sqlite3_bind_blob(write, 1, body.constData(), int(body.size()), SQLITE_STATIC);
    sqlite3_bind_int64(write, 2, id);
    failIf(db, sqlite3_step(write), "update");
    sqlite3_reset(write);
  }
  sqlite3_finalize(write);
}

// Puts every item's price history back into its body, before its quantity as the item declares
// it (an item without one gets an empty list, as the item's writer wrote it), and drops the table
// of histories. Each body is written in layout 5's form.
inline void restorePriceHistories(sqlite3* db) {
  sqlite3_stmt* read = nullptr;
  failIf(db, sqlite3_prepare_v2(db, "SELECT item, data FROM ItemPriceHistory", -1, &read, nullptr), "histories");
  QHash<std::int64_t, QCborArray> histories;
  BodyInflater pieces;
  while (sqlite3_step(read) == SQLITE_ROW) {
    // Pieces, each its length (four bytes, big-endian) and a stored body of a list of entries
    // (store/item_price_history_table.h).
    QByteArrayView stored(static_cast<const char*>(sqlite3_column_blob(read, 1)), sqlite3_column_bytes(read, 1));
    QCborArray& history = histories[sqlite3_column_int64(read, 0)];
    while (stored.size() >= 4) {
      const qsizetype length = qFromBigEndian<quint32>(stored.data());
      const std::optional<QByteArrayView> piece = pieces.cborOf(stored.sliced(4, length));
      if (!piece) {
        std::fprintf(stderr, "a price history does not decode\n");
        std::abort();
      }
      for (const QCborValue& entry : QCborValue::fromCbor(piece->toByteArray()).toArray()) history.append(entry);
      stored = stored.sliced(4 + length);
    }
  }
  sqlite3_finalize(read);
  failIf(db, sqlite3_prepare_v2(db, "SELECT id, data FROM Item", -1, &read, nullptr), "items");
  BodyInflater inflater;
  BodyDeflater deflater;
  QByteArray scratch;
  std::vector<std::pair<std::int64_t, QByteArray>> bodies;
  while (sqlite3_step(read) == SQLITE_ROW) {
    const QByteArrayView stored(static_cast<const char*>(sqlite3_column_blob(read, 1)), sqlite3_column_bytes(read, 1));
    const std::optional<QByteArrayView> cbor = inflater.cborOf(stored);
    if (!cbor) std::abort();
    const QCborMap body = QCborValue::fromCbor(cbor->toByteArray()).toMap();
    const QCborArray history = histories.value(sqlite3_column_int64(read, 0));
    QCborMap withHistory;
    for (auto field = body.constBegin(); field != body.constEnd(); ++field) {
      if (field.key().toString() == QStringLiteral("quantity")) withHistory.insert(QStringLiteral("priceHistory"), history);
      withHistory.insert(field.key(), field.value());
    }
    if (!withHistory.contains(QStringLiteral("priceHistory"))) withHistory.insert(QStringLiteral("priceHistory"), history);
    bodies.emplace_back(sqlite3_column_int64(read, 0),
                        deflater.storedForm(withHistory.toCborValue().toCbor(QCborValue::UseFloat16), scratch,
                                            bodyDictionaryOf(QStringLiteral("Item"))));
  }
  sqlite3_finalize(read);
  sqlite3_stmt* write = nullptr;
  failIf(db, sqlite3_prepare_v2(db, "UPDATE Item SET data = ? WHERE id = ?", -1, &write, nullptr), "update");
  for (const auto& [id, body] : bodies) {
    sqlite3_bind_blob(write, 1, body.constData(), int(body.size()), SQLITE_STATIC);
    sqlite3_bind_int64(write, 2, id);
    failIf(db, sqlite3_step(write), "update");
    sqlite3_reset(write);
  }
  sqlite3_finalize(write);
  failIf(db, sqlite3_exec(db, "DROP TABLE ItemPriceHistory", nullptr, nullptr, nullptr), "drop");
}

// The order of this device's changes as layouts 7 and 8 kept it: one row per entry under its
// number (AUTOINCREMENT, the counter in SQLite's table of counters), with the collection's name
// and the key as text, indexed on both.
inline void restoreEarlierChangeOrder(sqlite3* db) {
  const char* sql =
      "CREATE TEMP TABLE \"EarlierChange\" AS SELECT e.\"number\" AS \"number\", c.\"name\" AS \"collection\", "
      "CASE WHEN typeof(e.\"key\") = 'blob' THEN lower(substr(hex(e.\"key\"), 1, 8) || '-' || substr(hex(e.\"key\"), "
      "9, 4) || '-' || substr(hex(e.\"key\"), 13, 4) || '-' || substr(hex(e.\"key\"), 17, 4) || '-' || "
      "substr(hex(e.\"key\"), 21)) ELSE e.\"key\" END AS \"key\" FROM \"LocalChange\" e JOIN "
      "\"LocalChangeCollection\" c ON c.\"code\" = e.\"collection\";"
      "CREATE TEMP TABLE \"EarlierCounter\" AS SELECT \"number\" FROM \"LocalChangeCounter\";"
      "DROP TABLE \"LocalChange\"; DROP TABLE \"LocalChangeCollection\"; DROP TABLE \"LocalChangeCounter\";"
      "CREATE TABLE \"LocalChange\" (\"number\" INTEGER PRIMARY KEY AUTOINCREMENT, \"collection\" TEXT NOT NULL, "
      "\"key\" TEXT NOT NULL, UNIQUE (\"collection\", \"key\"));"
      "INSERT INTO \"LocalChange\" SELECT \"number\", \"collection\", \"key\" FROM \"EarlierChange\" ORDER BY "
      "\"number\";"
      "DELETE FROM sqlite_sequence WHERE \"name\" = 'LocalChange';"
      "INSERT INTO sqlite_sequence (\"name\", \"seq\") SELECT 'LocalChange', \"number\" FROM \"EarlierCounter\" "
      "WHERE \"number\" > 0;"
      "DROP TABLE \"EarlierChange\"; DROP TABLE \"EarlierCounter\"";
  failIf(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), "earlier change order");
}

// Every text a column keeps as an id's 16 bytes and the rest of the text after it back in its text
// form, as every layout before 13 kept it (the keys of the order of this device's changes too).
inline void restoreTextsAfterIds(sqlite3* db) {
  const auto restore = [db](const QString& table, const QString& column) {
    const QString hex = QStringLiteral("hex(substr(%1, 1, 16))").arg(column);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 = lower(substr(%3, 1, 8) || '-' || substr(%3, 9, 4) || '-' || substr(%3, "
                       "13, 4) || '-' || substr(%3, 17, 4) || '-' || substr(%3, 21)) || CAST(substr(%2, 17) AS "
                       "TEXT) WHERE typeof(%2) = 'blob' AND length(%2) > 16")
            .arg(table, column, hex);
    failIf(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), "texts after ids");
  };
  forEachType(AllCollections{}, [&]<class R>() {
    for (const auto* c : R::schema().columns())
      if (QLatin1StringView(c->sqlType) == QLatin1StringView("TEXT"))
        restore(R::schema().quoted(R::schema().collection()), R::schema().quoted(c->name));
  });
  restore(QStringLiteral("\"LocalChange\""), QStringLiteral("\"key\""));
}

// Every id a column keeps as its 16 bytes back in its text form, as every layout before 10 kept it
// (the order of this device's changes aside, which version 9 already kept so).
inline void restoreTextIds(sqlite3* db) {
  std::vector<std::pair<QByteArray, QByteArray>> columns;
  sqlite3_stmt* st = nullptr;
  failIf(db,
         sqlite3_prepare_v2(db,
                            "SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = "
                            "'table' AND m.name NOT LIKE 'sqlite_%' AND m.name NOT LIKE 'LocalChange%' AND c.name NOT "
                            "IN ('id', 'data')",
                            -1, &st, nullptr),
         "columns");
  while (sqlite3_step(st) == SQLITE_ROW)
    columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                         reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  for (const auto& [table, column] : columns) {
    const QByteArray hex = "hex(\"" + column + "\")";
    const QByteArray sql = "UPDATE \"" + table + "\" SET \"" + column + "\" = lower(substr(" + hex + ", 1, 8) || '-' || substr(" +
                           hex + ", 9, 4) || '-' || substr(" + hex + ", 13, 4) || '-' || substr(" + hex +
                           ", 17, 4) || '-' || substr(" + hex + ", 21)) WHERE typeof(\"" + column +
                           "\") = 'blob' AND length(\"" + column + "\") = 16";
    failIf(db, sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), "text ids");
  }
}

// The indexes every layout before 8 had on the stock journal's kind, times, source line, batch,
// item, product, command and the movement it reverses, and on the stock batches' creation and
// update times, product, source and kind.
inline void restoreStockIndexes(sqlite3* db) {
  const auto index = [db](const char* table, const char* column) {
    const QByteArray sql = QByteArray("CREATE INDEX IF NOT EXISTS \"") + table + "_" + column + "\" ON \"" + table +
                           "\" (\"" + column + "\")";
    failIf(db, sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), "stock index");
  };
  for (const char* column : {"commandUuid", "itemId", "occurredAt", "productName", "relatedBatchId",
                             "reversesMovementId", "sourceLineId", "sourceType", "type", "updatedAt"})
    index("StockMovement", column);
  for (const char* column : {"createdAt", "productName", "sourceId", "sourceType", "updatedAt"})
    index("StockBatch", column);
}

// The owner's index on the owner alone of every collection that declares its owner's column
// without one (the stock journal, the remembered prices), as every layout up to 11 kept it.
inline void restoreOwnerIndexes(sqlite3* db) {
  forEachType(AllCollections{}, [&]<class R>() {
    const auto& s = R::schema();
    if (!s.hasOwner()) return;
    for (const auto* column : s.columns())
      if (column->name == s.ownerColumn() && column->indexed) return;
    const QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(s.quoted(s.collection() + QLatin1Char('_') + s.ownerColumn()),
                                 s.quoted(s.collection()), s.quoted(s.ownerColumn()));
    failIf(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), "owner index");
  });
}

// The owner's index of every collection with update times on the owner and the update time, as
// every layout from 2 to 10 kept it, or (`back`) on the owner alone again.
inline void swapOwnerIndexes(sqlite3* db, bool back = false) {
  forEachType(AllCollections{}, [&]<class R>() {
    const auto& s = R::schema();
    if (!s.hasOwner() || !s.hasUpdatedAt()) return;
    const QString alone = s.collection() + QLatin1Char('_') + s.ownerColumn();
    const QString byTime = alone + QLatin1Char('_') + s.updatedAtColumn();
    const QString columns = back ? s.quoted(s.ownerColumn())
                                 : s.quoted(s.ownerColumn()) + QStringLiteral(", ") + s.quoted(s.updatedAtColumn());
    const QString sql = QStringLiteral("DROP INDEX %1; CREATE INDEX %2 ON %3 (%4)")
                            .arg(s.quoted(back ? byTime : alone), s.quoted(back ? alone : byTime),
                                 s.quoted(s.collection()), columns);
    failIf(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), "owner index");
  });
}

// earlier(body): the body in the form the earlier layout stored it in.
inline void earlierBody(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* form = static_cast<BodyForm*>(sqlite3_user_data(context));
  const QByteArrayView stored(static_cast<const char*>(sqlite3_value_blob(arguments[0])),
                              sqlite3_value_bytes(arguments[0]));
  const std::optional<QByteArrayView> cbor = form->inflater.cborOf(stored);
  if (!cbor) return sqlite3_result_error(context, "a body that does not inflate", -1);
  if (form->compactFrom == 0 || cbor->size() < form->compactFrom)
    return sqlite3_result_blob(context, cbor->data(), int(cbor->size()), SQLITE_TRANSIENT);
  const BodyDictionary* dictionary = nullptr;
  if (form->fromDictionary) {
    const auto* table = static_cast<const char*>(sqlite3_value_blob(arguments[1]));
    // Layout 4 knew each collection's first dictionary only.
    const auto known = bodyDictionariesOf(QString::fromUtf8(table, sqlite3_value_bytes(arguments[1])));
    dictionary = known.empty() ? nullptr : known.front();
  }
  form->deflater.compact(*cbor, form->compact, dictionary);
  sqlite3_result_blob(context, form->compact.constData(), int(form->compact.size()), SQLITE_TRANSIENT);
}

}  // namespace plain_layout_detail

// `version` is 1, 3, 4, 5, 7, 8, 9, 10, 11, 12 or 13.
inline void rewriteInEarlierLayout(const QString& path, int version) {
  sqlite3* db = nullptr;
  auto check = [&](int rc, const char* what) { plain_layout_detail::failIf(db, rc, what); };
  check(sqlite3_open(path.toUtf8().constData(), &db), "open");
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
  check(sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS \"Sale_customerId\" ON \"Sale\" (\"customerId\")", nullptr,
                     nullptr, nullptr),
        "customer index");
  if (version == 13) {
    check(sqlite3_exec(db, "PRAGMA user_version=13; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::restoreTextsAfterIds(db);
  if (version == 12) {
    check(sqlite3_exec(db, "PRAGMA user_version=12; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::restoreOwnerIndexes(db);
  if (version == 11) {
    check(sqlite3_exec(db, "PRAGMA user_version=11; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::swapOwnerIndexes(db);
  if (version == 10) {
    check(sqlite3_exec(db, "PRAGMA user_version=10; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::restoreTextIds(db);
  if (version == 9) {
    check(sqlite3_exec(db, "PRAGMA user_version=9; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::restoreEarlierChangeOrder(db);
  if (version == 8) {
    check(sqlite3_exec(db, "PRAGMA user_version=8; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::restoreStockIndexes(db);
  if (version == 7) {
    check(sqlite3_exec(db, "PRAGMA user_version=7; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::restorePriceHistories(db);
  // No earlier layout kept the order of this device's changes.
  check(sqlite3_exec(db, "DROP TABLE IF EXISTS \"LocalChange\"", nullptr, nullptr, nullptr), "change order");
  if (version == 5) {
    check(sqlite3_exec(db, "PRAGMA user_version=5; COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return;
  }
  plain_layout_detail::BodyForm form;
  form.compactFrom = version == 3 ? 512 : version == 4 ? 384 : 0;
  form.fromDictionary = version == 4;
  check(sqlite3_create_function(db, "earlier", 2, SQLITE_UTF8, &form, plain_layout_detail::earlierBody, nullptr,
                                nullptr),
        "function");
  forEachType(AllCollections{}, [&]<class R>() { plain_layout_detail::restoreWholeBodies<R>(db, form.inflater); });
  std::vector<QByteArray> tables;
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                           &st, nullptr),
        "tables");
  while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const QByteArray& table : tables)
    check(sqlite3_exec(db, ("UPDATE \"" + table + "\" SET data = earlier(data, '" + table + "')").constData(), nullptr,
                       nullptr, nullptr),
          "rewrite");
  // The remembered prices' indexes that layout had.
  if (version < 4)
    check(sqlite3_exec(
              db,
              "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_customerKey\" ON \"CustomerItemPrice\" (\"customerKey\");"
              "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_updatedAt\" ON \"CustomerItemPrice\" (\"updatedAt\");"
              "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_deleted\" ON \"CustomerItemPrice\" (\"deleted\")",
              nullptr, nullptr, nullptr),
          "indexes");
  const char* indexes = version == 1 ? "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_customerKey_itemId\" ON "
                                       "\"CustomerItemPrice\" (\"customerKey\", \"itemId\")"
                                     : "";
  check(sqlite3_exec(db, indexes, nullptr, nullptr, nullptr), "index");
  if (version == 1) plain_layout_detail::swapOwnerIndexes(db, true);
  check(sqlite3_exec(db, (QByteArray("PRAGMA user_version=") + QByteArray::number(version) + "; COMMIT").constData(),
                     nullptr, nullptr, nullptr),
        "commit");
  sqlite3_close(db);
}
