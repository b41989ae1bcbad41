// A short body is stored compact when its collection's dictionary makes it smaller (a stock
// movement's body is mostly field names), and plain when the compact form's header and check
// would outweigh what it saves; either way it reads back as written.

#include "common/temp_store.h"
#include "records/stock_movement.h"
#include "store/compact_body.h"

#include <sqlite3.h>

namespace {

const QString kBodyOwner = QStringLiteral("owner");

// The stored body of the row of `table` whose `column` is `value`.
QByteArray storedBody(const QString& path, const char* table, const char* column, const QString& value) {
  // This is a second connection beside the open store's, so it sees what the store has committed
  // to the file, in the form it was written.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // SQLite binds values, not identifiers, so the table and column names are spliced in as quoted
  // text and only the value is a parameter.
  const QByteArray sql = QByteArray("SELECT data FROM \"") + table + "\" WHERE \"" + column + "\" = ?";
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  const QByteArray text = value.toUtf8();
  sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
  // Stays empty when no row matches, which the caller's ASSERT_FALSE on isEmpty() turns into a
  // failure. The bytes are copied out before sqlite3_finalize, which ends the life of the column's
  // pointer.
  QByteArray body;
  if (sqlite3_step(st) == SQLITE_ROW)
    body = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return body;
}

// The note and the creator are not set here, so the comparison after reopening also covers fields
// left as create() makes them.
StockMovement saleStockOut() {
  StockMovement out = StockMovement::create();
  out.movementId = QStringLiteral("mv-1");
  out.type = StockMovementType::stockOut;
  out.sourceType = StockMovementSourceType::sale;
  out.sourceId = QStringLiteral("sale-1");
  out.sourceLineId = QStringLiteral("sale-1:Tea:2026-01-02T10:00:00.000");
  out.productName = QStringLiteral("Tea");
  out.category = QStringLiteral("kg");
  out.relatedBatchId = QStringLiteral("batch-1");
  out.quantity = 3;
  out.unitCost = 41.5;
  out.unitSalePrice = 55;
  return out;
}

class ShortBodyFormTest : public TempStoreTest {};

TEST_F(ShortBodyFormTest, AShortBodyIsCompactWhereItsDictionaryMakesItSmallerAndPlainWhereNot) {
  auto& s = storeFor(kBodyOwner);
  QList<StockMovement> movements{saleStockOut()};
  s.upsertStockMovements(movements);
  s.saveAppSetting(QStringLiteral("theme"), QStringLiteral("dark"));

  const QByteArray movement = storedBody(databasePath(), "StockMovement", "movementId", QStringLiteral("mv-1"));
  const QByteArray setting = storedBody(databasePath(), "AppSetting", "key", QStringLiteral("theme"));
  ASSERT_FALSE(movement.isEmpty());
  ASSERT_FALSE(setting.isEmpty());
  BodyInflater inflater;
  // The size of the same body expanded to CBOR, the measure for both size checks below.
  const qsizetype movementPlain = inflater.cborOf(movement)->size();
  // Guards the premise: at kCompactFrom or above, the movement would no longer stand for a short
  // body.
  EXPECT_LT(movementPlain, compact_body::kCompactFrom);
  EXPECT_TRUE(compact_body::isCompact(movement));
  // Asks for less than half the plain size: a body of 300 plain bytes may take at most 149 stored.
  EXPECT_LT(movement.size() * 2, movementPlain);
  EXPECT_FALSE(compact_body::isCompact(setting));

  // Both bodies are read through a newly opened store, so the compact movement and the plain
  // setting are each decoded from the file.
  reopen();
  const QList<StockMovement> read = storeFor(kBodyOwner).loadStockMovements();
  ASSERT_EQ(read.size(), 1);
  const StockMovement& back = read.first();
  const StockMovement& written = movements.first();
  EXPECT_EQ(back.category, written.category);
  EXPECT_EQ(back.quantity, written.quantity);
  EXPECT_EQ(back.unitCost, written.unitCost);
  EXPECT_EQ(back.unitSalePrice, written.unitSalePrice);
  EXPECT_EQ(back.note, written.note);
  EXPECT_EQ(back.createdByUserId, written.createdByUserId);
  EXPECT_EQ(back.sourceLineId, written.sourceLineId);
  EXPECT_EQ(store().loadAppSetting(QStringLiteral("theme")), QStringLiteral("dark"));
}

}  // namespace
