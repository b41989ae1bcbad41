// The stock journal and the stock batches keep an index only for the look-ups their store makes
// (the key, the journal's rows of one source, the batches' owner's rows, the live batches):
// a file of the layout before, which indexed every column they keep, loses the others when it is
// opened, and every movement and batch reads and is found as before.

#include "common/plain_layout.h"
#include "common/stored_rows.h"
#include "common/temp_store.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"
#include "store/local_layout.h"
#include "store/stored_body_codec.h"

#include <sqlite3.h>

#include <string>

namespace {

const QString kOwner = QStringLiteral("owner");
constexpr int kSales = 40;
constexpr int kLines = 4;


// The indexes of the journal and the batches (SQLite's own for the keys left out), by name.
std::string stockIndexes(const QString& path) {
  return stored_rows::firstAnswerOf(path,
                  "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'index' AND "
                  "tbl_name IN ('StockMovement', 'StockBatch') AND sql IS NOT NULL ORDER BY name)");
}

// How SQLite reads the rows of one source line as the store asks for them (the owner and the kind
// checked, not looked up): the details of its plan.
std::string sourceLookupPlan(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "EXPLAIN QUERY PLAN SELECT * FROM \"StockMovement\" WHERE +\"ownerUid\" = 'owner' AND "
                               "+\"sourceType\" = 1 AND \"sourceId\" = 'sale-7' AND \"sourceLineId\" = 'sale-7:Tea 2'",
                               -1, &st, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  std::string plan;
  while (sqlite3_step(st) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return plan;
}

// Sales' stock-outs, a line's reversal and purchase stock-ins, every column filled.
QList<StockMovement> journal() {
  QList<StockMovement> movements;
  for (int s = 0; s < kSales; ++s) {
    for (int l = 0; l < kLines; ++l) {
      StockMovement out;
      out.movementId = QStringLiteral("out-%1-%2").arg(s).arg(l);
      out.type = StockMovementType::stockOut;
      out.sourceType = StockMovementSourceType::sale;
      out.sourceId = QStringLiteral("sale-%1").arg(s);
      out.sourceLineId = QStringLiteral("sale-%1:Tea %2").arg(s).arg(l % 3);
      out.itemId = QStringLiteral("item-%1").arg(l);
      out.productName = QStringLiteral("Tea ☕ %1").arg(l);
      out.category = QStringLiteral("Drinks");
      out.relatedBatchId = QStringLiteral("batch-%1").arg((s + l) % 9);
      out.commandUuid = QStringLiteral("command-%1").arg(s);
      out.quantity = 1.5 + l;
      out.unitCost = 80.25;
      out.unitSalePrice = 120;
      out.occurredAt = DateTime::utc(2025, 3, 1 + s % 28, 10, l, 0, 123, 456);
      out.createdAt = out.occurredAt;
      out.updatedAt = out.occurredAt.addSeconds(60);
      movements << out;
    }
    StockMovement in = movements.last();
    in.movementId = QStringLiteral("in-%1").arg(s);
    in.type = StockMovementType::stockIn;
    in.sourceType = StockMovementSourceType::purchase;
    in.sourceId = QStringLiteral("purchase-%1").arg(s);
    in.sourceLineId = QStringLiteral("line-%1").arg(s);
    movements << in;
  }
  StockMovement reversal = movements.first();
  reversal.movementId = QStringLiteral("reversal-0");
  reversal.type = StockMovementType::reversal;
  reversal.reversesMovementId = movements.first().movementId;
  reversal.note = QStringLiteral("Sale deleted; reversing stock-out movements");
  movements << reversal;
  return movements;
}

// The batches the journal names, a few of them used up and one deleted.
QList<StockBatch> batches() {
  QList<StockBatch> batches;
  for (int b = 0; b < 9; ++b) {
    StockBatch batch;
    batch.batchId = QStringLiteral("batch-%1").arg(b);
    batch.productName = QStringLiteral("Tea ☕ %1").arg(b % 4);
    batch.category = QStringLiteral("Drinks");
    batch.sourceType = b % 3 == 0 ? StockSourceType::manualAdd : StockSourceType::purchase;
    batch.sourceId = QStringLiteral("purchase-%1::line-%1").arg(b);
    batch.totalQuantity = 60;
    batch.remainingQuantity = b % 2 == 0 ? 0 : 12.5;
    batch.costPrice = 80.25;
    batch.createdAt = DateTime::utc(2025, 2, 1 + b, 9);
    batch.updatedAt = DateTime::utc(2025, 3, 1 + b, 9);
    batch.deleted = b == 4;
    if (batch.deleted) batch.deletedAt = batch.updatedAt;
    batches << batch;
  }
  return batches;
}

template <class R>
QList<QByteArray> stored(const QList<R>& rows) {
  QList<QByteArray> bodies;
  for (const R& row : rows) bodies << encodeStored(R::schema(), row);
  return bodies;
}

// What the store answers of the journal (every movement, one sale's, one line's, one purchase's)
// and of the batches (the live ones, and every one changed since a time).
struct StockReads {
  QList<QByteArray> all, sale, line, purchase, liveBatches, changedBatches;
  bool operator==(const StockReads&) const = default;
};

StockReads readStock(LocalStorageService& store) {
  return {stored(store.loadStockMovements()),
          stored(store.loadStockMovementsForSource(QStringLiteral("sale-7"), std::nullopt,
                                                   StockMovementSourceType::sale)),
          stored(store.loadStockMovementsForSource(QStringLiteral("sale-7"), QStringLiteral(" sale-7:Tea 2 "),
                                                   StockMovementSourceType::sale)),
          stored(store.loadStockMovementsForSource(QStringLiteral("purchase-7"), QStringLiteral("line-7"),
                                                   StockMovementSourceType::purchase)),
          stored(store.loadStockBatches()),
          stored(store.loadAllStockBatchesForSync(DateTime::utc(2025, 3, 4)))};
}

class StockIndexesTest : public TempStoreTest {};

TEST_F(StockIndexesTest, AFileOfTheLayoutBeforeLosesTheUnreadIndexesAndReadsAsBefore) {
  QList<StockMovement> movements = journal();
  storeFor(kOwner).upsertStockMovements(movements);
  QList<StockBatch> written = batches();
  store().upsertStockBatches(written);
  const StockReads before = readStock(store());
  ASSERT_EQ(before.all.size(), kSales * (kLines + 1) + 1);
  ASSERT_EQ(before.sale.size(), kLines);
  ASSERT_EQ(before.line.size(), 1);
  ASSERT_EQ(before.purchase.size(), 1);
  ASSERT_EQ(before.liveBatches.size(), 8);
  ASSERT_EQ(before.changedBatches.size(), 6);
  reopen();  // closed: its journal folded into the file
  const std::string newFile = stockIndexes(databasePath());
  EXPECT_EQ(newFile,
            "StockBatch_deleted StockBatch_ownerUid StockMovement_sourceId");

  rewriteInEarlierLayout(databasePath(), 7);
  ASSERT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA user_version"), "7");
  ASSERT_EQ(stockIndexes(databasePath()),
            "StockBatch_createdAt StockBatch_deleted StockBatch_ownerUid_updatedAt StockBatch_productName "
            "StockBatch_sourceId StockBatch_sourceType StockBatch_updatedAt StockMovement_commandUuid "
            "StockMovement_itemId StockMovement_occurredAt StockMovement_ownerUid_updatedAt "
            "StockMovement_productName StockMovement_relatedBatchId StockMovement_reversesMovementId "
            "StockMovement_sourceId StockMovement_sourceLineId StockMovement_sourceType StockMovement_type "
            "StockMovement_updatedAt");

  EXPECT_EQ(readStock(storeFor(kOwner)), before);
  reopen();
  EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA user_version"), std::to_string(LocalLayout::latestVersion()));
  EXPECT_EQ(stockIndexes(databasePath()), newFile);
  EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA integrity_check"), "ok");
  // A source's few rows are still looked up through its index, not read from the whole journal.
  EXPECT_NE(sourceLookupPlan(databasePath()).find("USING INDEX StockMovement_sourceId"), std::string::npos)
      << sourceLookupPlan(databasePath());
  EXPECT_EQ(readStock(storeFor(kOwner)), before);

  // New movements are written and found beside the converted ones.
  QList<StockMovement> more{movements.first()};
  more.first().movementId = QStringLiteral("out-7-late");
  more.first().sourceId = QStringLiteral("sale-7");
  more.first().updatedAt = DateTime::utc(2026, 1, 1);
  store().upsertStockMovements(more);
  EXPECT_EQ(store().loadStockMovementsForSource(QStringLiteral("sale-7"), std::nullopt, StockMovementSourceType::sale)
                .size(),
            kLines + 1);
  EXPECT_EQ(store().loadAllStockMovementsForSync(DateTime::utc(2025, 12, 31)).size(), 1);
}

}  // namespace
