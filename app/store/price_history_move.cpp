#include "store/price_history_move.h"

#include "records/item.h"
#include "store/body_dictionaries.h"
#include "store/compact_body.h"
#include "store/item_price_entry_table.h"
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
  QString owner, itemId;
  QList<ItemPriceEntry> entries;
  QByteArray body;  // without the history, in its stored form
};

}  // namespace

void movePriceHistoriesApart(SqliteDatabase& database,
                             const std::function<void(std::int64_t, std::int64_t)>& progress) {
  for (const QString& statement : ItemPriceEntryTable::createStatements()) database.exec(statement);
  const std::int64_t total = database.queryInt(QStringLiteral("SELECT count(*) FROM \"Item\""));
  std::int64_t done = 0;
  if (progress) progress(done, total);
  const BodyDictionary* dictionary = bodyDictionaryOf(QStringLiteral("Item"));
  BodyInflater inflater;
  BodyDeflater deflater;
  QByteArray scratch;
  SqlStatement& read = database.statement(
      QStringLiteral("SELECT \"id\", \"data\", \"ownerUid\", \"itemId\" FROM \"Item\" WHERE \"id\" > ? ORDER BY \"id\" "
                     "LIMIT %1")
          .arg(kItemBatch));
  SqlStatement& write = database.statement(QStringLiteral("UPDATE \"Item\" SET \"data\" = ? WHERE \"id\" = ?"));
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
        history.owner = rows->columnText(2);
        history.itemId = rows->columnText(3);
        // As the item's reader takes the list: a value that is not a list reads as none.
        for (const QCborValue& entry : fields.value(kHistoryField).toArray())
          history.entries.append(decodeStored(ItemPriceEntry::schema(), entry));
        fields.remove(kHistoryField);
        history.body = deflater.storedForm(fields.toCborValue().toCbor(QCborValue::UseFloat16), scratch, dictionary);
        moved.push_back(std::move(history));
      }
    }
    for (const MovedHistory& history : moved) {
      ItemPriceEntryTable::insert(database, history.owner, history.itemId, history.entries);
      StatementUse update(write);
      update->bindBlob(1, history.body);
      update->bindInt(2, history.id);
      update->step();
    }
    done += batchRows;
    if (progress && batchRows > 0) progress(done, total);
  }
}
