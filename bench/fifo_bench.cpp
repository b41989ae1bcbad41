// Allocate-and-apply of a 5-line sale, first in first out, against 10 000 stock batches spread
// over 500 products. Prints fifo_sale_us=<median microseconds per sale>.

#include "domain/stock_batch_service.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <chrono>
#include <random>
#include <vector>

namespace {

// Times one service call per iteration by hand. The stock is built once per benchmark run, then
// each iteration draws a sale, times only its consumption, stores the microseconds in saleMicros
// and reverts the allocations. After the benchmarks have run, main reduces saleMicros to a median.
constexpr int kProducts = 500;
constexpr int kBatchesPerProduct = 20;
constexpr int kSaleLines = 5;

// Pads the number with zeros to three digits, so product 7 becomes "Product 007 Grade A".
QString productName(int product) { return QStringLiteral("Product %1 Grade A").arg(product, 3, 10, QLatin1Char('0')); }

// Batches of every product in shuffled order, each with 10 units, created over the year.
QList<StockBatch> makeBatches() {
  QRandomGenerator random(42);
  QList<StockBatch> batches;
  batches.reserve(kProducts * kBatchesPerProduct);
  const DateTime start = DateTime::local(2024, 1, 1);
  for (int p = 0; p < kProducts; ++p) {
    for (int b = 0; b < kBatchesPerProduct; ++b) {
      StockBatch batch = StockBatch::create();
      batch.ownerUid = QStringLiteral("owner");
      batch.productName = productName(p);
      batch.category = QStringLiteral("General");
      batch.totalQuantity = batch.remainingQuantity = 10;
      batch.costPrice = 5 + b;
      batch.createdAt = start.addSeconds(random.bounded(365 * 24 * 3600));
      batches.append(batch);
    }
  }
  // Fixed seeds here and above give each run the same creation times and the same shuffle.
  std::shuffle(batches.begin(), batches.end(), std::mt19937(7));
  return batches;
}

// Outlives the benchmark function, so it also gathers samples from the library's shorter trial
// runs.
std::vector<double> saleMicros;

void BM_FifoSale(benchmark::State& state) {
  QList<StockBatch> batches = makeBatches();
  QRandomGenerator random(1);
  const StockBatchService service;
  for (auto _ : state) {
    QList<StockRequest> sale;
    // Lines may repeat a product: even five of 25 units need 125 of its 200. Each line spans at
    // least three batches, and its lower-case name differs from the stored one.
    for (int line = 0; line < kSaleLines; ++line)
      sale.append({productName(int(random.bounded(kProducts))).toLower(), 25});

    const auto begin = std::chrono::steady_clock::now();
    const QList<StockAllocationResult> results = service.consumeStockForLines(batches, sale);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(seconds);
    saleMicros.push_back(seconds * 1e6);
    // Give the stock back (untimed) so that every sale meets the same stock.
    for (const auto& result : results) {
      if (!result.success()) state.SkipWithError("a sale line could not be covered");
      service.allocationService.revertAllocationsFromBatches(result.allocations(), batches);
    }
  }
}
// Manual time makes the two-second minimum count only the seconds passed to SetIterationTime.
BENCHMARK(BM_FifoSale)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!saleMicros.empty()) {
    // Partial ordering is enough for the middle element; with four samples it picks index 2, the
    // third smallest.
    std::nth_element(saleMicros.begin(), saleMicros.begin() + saleMicros.size() / 2, saleMicros.end());
    std::printf("fifo_sale_us=%.1f\n", saleMicros[saleMicros.size() / 2]);
  }
  return 0;
}
