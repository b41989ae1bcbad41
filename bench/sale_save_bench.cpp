// Saving one owner sale of 5 lines on the large shop, end to end: the permission check, first in,
// first out over the shop's batches, the journal, the items, the remembered prices, the
// customer's balance and the store's one transaction. Beside it, in the same run and on the
// same connection, a bare SQLite transaction writes the very rows the save wrote (the same
// columns and bytes, by their local ids). Prints sale_save_ms (median of the saves),
// sale_save_bare_ms and sale_save_ratio (save time / bare time).

#include "bare_write/bare_write.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "large_shop/large_shop_state.h"
#include "platform/memory_tuning.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kSaves = 200;
constexpr int kLines = 5;

// Five items with stock for every save of the run.
QList<QString> wellStockedItems(const AppState& state) {
  QHash<QString, double> stock;
  for (const StockBatch& batch : state.stockBatches)
    if (!batch.deleted) stock[productKey(batch.productName)] += batch.remainingQuantity;
  QList<QString> names;
  for (const Item& item : state.items) {
    if (item.deleted || stock.value(productKey(item.name)) < kSaves * 2) continue;
    names.append(item.name);
    if (names.size() == kLines) break;
  }
  if (names.size() < kLines) {
    std::fprintf(stderr, "the shop has too few stocked items\n");
    std::abort();
  }
  return names;
}

Sale saleOf(const QList<QString>& items, const QString& customerId) {
  Sale sale = Sale::create();
  sale.customerId = customerId;
  for (const QString& name : items) {
    SaleLine line = SaleLine::create();
    line.itemName = name;
    line.quantity = 0.75;  // across two batches now and then
    line.rate = 120;
    line.isSaved = true;
    line.isLoan = true;
    sale.lines.append(line);
  }
  return sale;
}

// The local ids of the rows the save of `saleId` wrote. Read as screens read, through const
// access: a write through the lists would copy them away from the indexes the saves keep.
void captureWrittenRows(const AppState& state, LocalStorageService& store, const QString& saleId, RowCapture& capture) {
  const Sale* saved = nullptr;
  for (const Sale& sale : state.sales)
    if (sale.saleId == saleId) saved = &sale;
  capture.add(Sale::schema().collection(), saved->id);
  QSet<QString> batchIds, movementIds;
  for (const SaleLine& line : saved->lines) {
    for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
      batchIds.insert(allocation.batchId);
      movementIds.insert(allocation.movementId);
    }
    if (const qsizetype item = state.stock.findItemIndex(line.itemName); item >= 0)
      capture.add(Item::schema().collection(), state.items[item].id);
  }
  for (const StockBatch& batch : state.stockBatches)
    if (batchIds.contains(batch.batchId)) capture.add(StockBatch::schema().collection(), batch.id);
  // The journal is held without its rows' local ids: the store names them.
  for (const StockMovement& movement :
       store.loadStockMovementsForSource(saleId, std::nullopt, StockMovementSourceType::sale))
    if (movementIds.contains(movement.movementId)) capture.add(StockMovement::schema().collection(), movement.id);
  for (const CustomerItemPrice& price : state.customerItemPrices)
    if (price.customerKey == saved->customerId.value_or(QString()))
      capture.add(CustomerItemPrice::schema().collection(), price.id);
}

}  // namespace

int main(int argc, char** argv) {
  keepLargeBlocksInHeap();  // as the application does
  QCoreApplication application(argc, argv);
  LargeShop shop = LargeShop::generate();
  const QString customerId = shop.customers.first().customerId;
  LargeShopState world(std::move(shop));
  AppState& state = world.state;
  LocalStorageService& store = world.store;
  std::printf("sale_save_batches=%lld\nsale_save_sales=%lld\n", static_cast<long long>(state.stockBatches.size()),
              static_cast<long long>(state.sales.size()));

  const QList<QString> items = wellStockedItems(state);
  std::vector<double> saveMs, bareMs;
  qsizetype rows = 0;
  for (int run = 0; run < kSaves; ++run) {
    Sale sale = saleOf(items, customerId);
    const QString saleId = sale.saleId;
    const auto start = std::chrono::steady_clock::now();
    runTask(state.saleOperations.addSale(std::move(sale)));
    saveMs.push_back(msSince(start));

    RowCapture capture(store.database().handle());
    captureWrittenRows(state, store, saleId, capture);
    rows = capture.size();
    bareMs.push_back(capture.writeAll());
  }
  std::printf("sale_save_rows=%lld\n", static_cast<long long>(rows));
  std::printf("sale_save_bare_ms=%.3f\n", median(bareMs));
  std::printf("sale_save_ms=%.3f\n", median(saveMs));
  std::printf("sale_save_ratio=%.2f\n", median(saveMs) / median(bareMs));
  return 0;
}
