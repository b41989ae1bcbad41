#include "store/price_history_move.h"

#include "records/item.h"
#include "store/body_dictionaries.h"
#include "store/compact_body.h"
#include "store/item_price_history_table.h"
#include "store/stored_body.h"
#include "store/stored_body_codec.h"

#include <QCborArray>
#include <QCborMap>

#include <limits>
#include <vector>

namespace {

// Items read before any of them is rewritten: a table is never changed under a running read of it.
constexpr int kItemBatch = 2000;

const QString kHistoryField = QStringLiteral("priceHistory");

struct MovedHistory {
  std::int64_t id = 0;
  QList<ItemPriceEntry> entries;
  QByteArray body;  // without the history, in its stored form
};

// The items' bodies came out shorter, which leaves their pages part empty (and the overflow pages
// of long histories free): the items are written again in order, densely, into the pages their
// rows leave, and the histories after them, so that the file comes out about as large as one
// written in this layout from the start.
void packItemsAndHistories(SqliteDatabase& database) {
  database.exec(QStringLiteral("CREATE TEMP TABLE \"ItemMove\" AS SELECT * FROM \"Item\" ORDER BY \"id\""));
  database.exec(QStringLiteral("DELETE FROM \"Item\""));
  database.exec(QStringLiteral("INSERT INTO \"Item\" SELECT * FROM temp.\"ItemMove\" ORDER BY \"id\""));
  database.exec(QStringLiteral("INSERT INTO \"ItemPriceHistory\" (\"item\", \"data\") SELECT \"item\", \"data\" FROM "
                               "temp.\"ItemPriceHistoryMove\" ORDER BY \"item\""));
  database.exec(QStringLiteral("DROP TABLE temp.\"ItemMove\""));
  database.exec(QStringLiteral("DROP TABLE temp.\"ItemPriceHistoryMove\""));
}

}  // namespace

void movePriceHistoriesApart(SqliteDatabase& database,
                             const std::function<void(std::int64_t, std::int64_t)>& progress) {
  database.exec(ItemPriceHistoryTable::createStatement());
  ItemPriceHistoryTable histories;
  const std::int64_t total = database.queryInt(QStringLiteral("SELECT count(*) FROM \"Item\""));
  std::int64_t done = 0;
  if (progress) progress(done, total);
  const BodyDictionary* dictionary = bodyDictionaryOf(QStringLiteral("Item"));
  BodyInflater inflater;
  BodyDeflater deflater;
  QByteArray scratch;
  SqlStatement& read = database.statement(
      QStringLiteral("SELECT \"id\", \"data\" FROM \"Item\" WHERE \"id\" > ? ORDER BY \"id\" "
                     "LIMIT %1")
          .arg(kItemBatch));
  SqlStatement& write = database.statement(QStringLiteral("UPDATE \"Item\" SET \"data\" = ? WHERE \"id\" = ?"));
  // The histories wait in a temporary table until the items are packed again (packItemsAndHistories).
  database.exec(QStringLiteral("CREATE TEMP TABLE \"ItemPriceHistoryMove\" (\"item\" INTEGER PRIMARY KEY, \"data\" BLOB)"));
  SqlStatement& insert = database.statement(
      QStringLiteral("INSERT INTO temp.\"ItemPriceHistoryMove\" (\"item\", \"data\") VALUES (?, ?)"));
  std::int64_t after = std::numeric_limits<std::int64_t>::min();
  for (int batchRows = kItemBatch; batchRows == kItemBatch;) {
    batchRows = 0;
    std::vector<MovedHistory> moved;
    {
      StatementUse rows(read);
      rows->bindInt(1, after);
      while (rows->step()) {
        ++batchRows;
        after = rows->columnInt(0);
        const std::optional<QByteArrayView> plain = inflater.cborOf(storedBytes(*rows));
        if (!plain) continue;
        QCborParserError error;
        const QCborValue body =
            QCborValue::fromCbor(QByteArray::fromRawData(plain->data(), plain->size()), &error);
        if (error.error != QCborError::NoError || !body.isMap()) continue;
        QCborMap fields = body.toMap();
        if (!fields.contains(kHistoryField)) continue;
        MovedHistory history;
        history.id = after;
        // As the item's reader takes the list: a value that is not a list reads as none.
        for (const QCborValue& entry : fields.value(kHistoryField).toArray())
          history.entries.append(decodeStored(ItemPriceEntry::schema(), entry));
        fields.remove(kHistoryField);
        history.body = deflater.storedForm(fields.toCborValue().toCbor(QCborValue::UseFloat16), scratch, dictionary);
        moved.push_back(std::move(history));
      }
    }
    for (const MovedHistory& history : moved) {
      if (!history.entries.isEmpty()) {
        StatementUse row(insert);
        row->bindInt(1, history.id);
        row->bindBlob(2, histories.encode(history.entries));
        row->step();
      }
      StatementUse update(write);
      update->bindBlob(1, history.body);
      update->bindInt(2, history.id);
      update->step();
    }
    done += batchRows;
    if (progress && batchRows > 0) progress(done, total);
  }
  packItemsAndHistories(database);
}
