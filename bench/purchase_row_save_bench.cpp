// Saving one purchase row into stock on the large shop, end to end, as the sheet's Save Row does:
// the permission check, the purchase stored, the party's balance, the row's batch, its item with
// its price history (an entry appended to the item's history row) and the stock-in in the
// journal, all in one write. Beside it, in the same run and on the same connection, a bare SQLite
// transaction writes again the purchase, batch, item, price history and journal rows the save
// wrote (the party's balance row is left out of the bare side). Prints purchase_row_save_ms (median of the saves),
// purchase_row_save_bare_ms and purchase_row_save_ratio (save time / bare time).

#include "bare_write/bare_write.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "large_shop/large_shop_state.h"
#include "platform/memory_tuning.h"
#include "records/stock_batch.h"
#include "state/app_state.h"
#include "store/item_price_history_table.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRowSaves = 200;

// A new sheet of the party with one row meant for stock, saved.
Purchase sheetOf(const Party& party, std::int64_t receiptNo, const QString& product) {
  PurchaseLine line = PurchaseLine::create();
  line.product = product;
  line.category = QStringLiteral("Bag");
  line.quantity = 10;
  line.price = 5;
  line.salePrice = 7;
  line.addToInventory = true;
  line.isSaved = true;
  line.syncedToInventory = true;
  line.dateTime = DateTime::now();
  return Purchase::create(receiptNo, DateTime::now(), party.name, party.partyId, {line});
}

// The local ids of the rows the save of `sheet` wrote, read through const access.
void captureRowWrites(const AppState& state, LocalStorageService& store, const Purchase& sheet, RowCapture& capture) {
  const QString rowSource = sheet.purchaseId + QStringLiteral("::") + sheet.lines.first().lineId;
  for (const Purchase& purchase : state.purchases)
    if (purchase.purchaseId == sheet.purchaseId) capture.add(Purchase::schema().collection(), purchase.id);
  for (const StockBatch& batch : state.stockBatches)
    if (batch.sourceId == rowSource) capture.add(StockBatch::schema().collection(), batch.id);
  // The journal is held without its rows' local ids: the store names them.
  for (const StockMovement& movement :
       store.loadStockMovementsForSource(sheet.purchaseId, std::nullopt, StockMovementSourceType::purchase))
    if (movement.sourceId == sheet.purchaseId) capture.add(StockMovement::schema().collection(), movement.id);
  if (const qsizetype item = state.stock.findItemIndex(sheet.lines.first().product); item >= 0) {
    const Item& stocked = state.items[item];
    capture.add(Item::schema().collection(), stocked.id);
    capture.addWhere(ItemPriceHistoryTable::kTable, "\"item\" = ?", {QString::number(stocked.id)});
  }
}

}  // namespace

int main(int argc, char** argv) {
  keepLargeBlocksInHeap();  // as the application does
  QCoreApplication application(argc, argv);
  LargeShopState world(LargeShop::generate());
  AppState& state = world.state;
  const Party* party = nullptr;
  for (const Party& held : state.parties)
    if (!held.deleted) party = &held;
  const Item* item = nullptr;
  for (const Item& held : state.items)
    if (!held.deleted) item = &held;
  if (!party || !item) {
    std::fprintf(stderr, "the shop has no party or no item\n");
    return 1;
  }
  const Party buyer = *party;
  const QString product = item->name;
  std::printf("purchase_row_save_purchases=%lld\npurchase_row_save_batches=%lld\n",
              static_cast<long long>(state.purchases.size()), static_cast<long long>(state.stockBatches.size()));

  std::vector<double> saveMs, bareMs;
  qsizetype rows = 0;
  for (int run = 0; run < kRowSaves; ++run) {
    const Purchase sheet = sheetOf(buyer, 1000 + run, product);
    const auto start = std::chrono::steady_clock::now();
    runTask(state.purchaseRows.saveRow(sheet, sheet.lines.first().lineId));
    saveMs.push_back(msSince(start));

    RowCapture capture(world.store.database().handle());
    captureRowWrites(state, world.store, sheet, capture);
    rows = capture.size();
    bareMs.push_back(capture.writeAll());
  }
  std::printf("purchase_row_save_rows=%lld\n", static_cast<long long>(rows));
  std::printf("purchase_row_save_bare_ms=%.3f\n", median(bareMs));
  std::printf("purchase_row_save_ms=%.3f\n", median(saveMs));
  std::printf("purchase_row_save_ratio=%.2f\n", median(saveMs) / median(bareMs));
  return 0;
}
