// The full-period inventory ledger of the large shop, beside one plain pass over the same
// records that sums the quantities of the same movements (the least any ledger must do: visit
// every source once). Prints ledger_ms and ledger_ratio (ledger time / plain pass time), and
// ledger_pdf_pages_per_s for the ledger report of the newest 3,000 rows.
//
// The ledger makes a movement's texts only when the movement is read; ledger_all_made_ms is the
// ledger with every one of its movements made, texts included, as a reader of all of them pays.

#include "documents/ledger_pdf.h"
#include "domain/ledger/ledger_service.h"
#include "large_shop/large_shop.h"
#include "platform/memory_tuning.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

const LargeShop& shop() {
  static const LargeShop data = LargeShop::generate();
  return data;
}

LedgerRecords records() {
  const LargeShop& s = shop();
  return {.factoryExpenses = s.factoryExpenses,
          .itemEditHistory = s.itemEditHistory,
          .items = s.items,
          .purchases = s.purchases,
          .sales = s.sales,
          .stockBatches = s.stockBatches};
}

// The signed quantities of the movements the ledger makes, summed in one pass.
double plainPass(const LedgerRecords& r) {
  double sum = 0;
  for (const Purchase& p : r.purchases)
    if (!p.deleted)
      for (const PurchaseLine& l : p.lines)
        if (l.isSaved && !l.deleted && l.quantity > 0 && l.syncedToInventory) sum += l.quantity;
  for (const Sale& s : r.sales)
    if (!s.deleted)
      for (const SaleLine& l : s.lines)
        if (l.isSaved && !l.deleted && l.quantity > 0) sum -= l.quantity;
  for (const StockBatch& b : r.stockBatches)
    if (!b.deleted && b.totalQuantity > 0 && b.sourceType != StockSourceType::purchase) sum += b.totalQuantity;
  for (const Item& i : r.items)
    if (!i.deleted && i.quantity > 0 && i.sourcePurchaseId.isEmpty()) sum += i.quantity;
  for (const ItemEditHistory& e : r.itemEditHistory) sum += e.newQuantity - e.previousQuantity;
  return sum;
}

double elapsedMs(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <class Fn>
double medianMs(Fn fn, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(elapsedMs(fn));
  return median(times);
}

// The medians of `runs` timings of each, taken in turns: a machine busy with other work slows
// both alike instead of whichever happened to run during the busy moment.
std::pair<double, double> interleavedMediansMs(const std::function<void()>& a, const std::function<void()>& b,
                                               int runs) {
  std::vector<double> timesA;
  std::vector<double> timesB;
  for (int i = 0; i < runs; ++i) {
    timesA.push_back(elapsedMs(a));
    timesB.push_back(elapsedMs(b));
  }
  return {median(timesA), median(timesB)};
}

void BM_Ledger(benchmark::State& state) {
  const LedgerRecords r = records();
  const LedgerService ledger;
  for (auto _ : state) benchmark::DoNotOptimize(ledger.generateLedger(r));
}
BENCHMARK(BM_Ledger)->Unit(benchmark::kMillisecond);

void BM_PlainPass(benchmark::State& state) {
  const LedgerRecords r = records();
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(r));
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  keepLargeBlocksInHeap();  // as the application does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);  // fonts for the PDF
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const LedgerRecords r = records();
  const LedgerService ledger;
  qsizetype movements = 0;
  volatile double sink = 0;
  const auto [ledgerMs, plainMs] = interleavedMediansMs([&] { movements = ledger.generateLedger(r).size(); },
                                                        [&] { sink = sink + plainPass(r); }, 21);
  std::printf("ledger_movements=%lld\nledger_ms=%.2f\nledger_ratio=%.2f\n", static_cast<long long>(movements), ledgerMs,
              ledgerMs / plainMs);
  const double allMadeMs = medianMs([&] { benchmark::DoNotOptimize(ledger.generateLedger(r).toList()); }, 5);
  std::printf("ledger_all_made_ms=%.2f\n", allMadeMs);

  LedgerPdfRequest request{.appName = QStringLiteral("Large Shop")};
  request.rows = ledger.buildDisplayRows(ledger.generateLedger(r), LedgerViewMode::detail).mid(0, 3000);
  QByteArray pdf;
  const double pdfMs = medianMs([&] { pdf = renderLedgerPdf(request, std::nullopt, DateTime::now()); }, 3);
  const qsizetype pages = pdf.count("/Type /Page") - pdf.count("/Type /Pages");
  std::printf("ledger_pdf_pages=%lld\nledger_pdf_pages_per_s=%.1f\n", static_cast<long long>(pages),
              pages / (pdfMs / 1000));
  return 0;
}
