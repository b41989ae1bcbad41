// The ledger page on the large shop's full period, as a user opens it: from pushing the page to
// its first rows painted, then scrolled to the end and painted there; and one item's movements
// typed into the item filter, until they are painted. Beside each, in the same run, the ledger
// engine alone doing the same work (generating, filtering, making the display rows and the
// summary), which is the least the page can cost.
//
// While the page opens, scrolls, filters and closes, the UI thread's longest single stretch
// without returning to the event loop is measured: the build runs on a worker, so the window
// stays responsive. The stretch is measured twice: by the wall clock, which counts the time a loaded machine keeps the process
// waiting, and by the UI thread's own processor time, which counts only the page's work.
//
// Prints ledger_page_rows, ledger_ms (generating the ledger alone), ledger_engine_ms (the engine's
// whole work for the page), ledger_page_open_ms, ledger_page_open_ratio (open / engine),
// ledger_page_max_block_ms (the longest of all runs), ledger_page_median_max_block_ms,
// ledger_page_max_block_cpu_ms (the longest in the UI thread's processor time),
// ledger_filter_engine_ms, ledger_filter_ms and ledger_filter_ratio.

#include "app_services.h"
#include "async/spawn.h"
#include "domain/ledger/ledger_service.h"
#include "large_shop/large_shop.h"
#include "page_bench/shop_session.h"
#include "page_bench/page_bench.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/kit/record_list_view.h"
#include "ui/ledger/ledger_filters_card.h"
#include "ui/ledger/ledger_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

// The calling thread's processor time, in milliseconds.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest gaps between two ticks of the UI thread's timer, by the wall clock and in the
// thread's own processor time.
struct Blocks {
  double wallMs = 0;
  double cpuMs = 0;
  void take(const Blocks& other) {
    wallMs = std::max(wallMs, other.wallMs);
    cpuMs = std::max(cpuMs, other.cpuMs);
  }
};

// Runs the event loop until `done` holds, waiting for events rather than spinning, so the worker
// has the machine to itself; answers the longest gaps between two ticks of a 1 ms timer: how
// long the UI thread was kept from anything else.
Blocks runUntil(const std::function<bool()>& done) {
  Blocks longest;
  QElapsedTimer sinceTick;
  sinceTick.start();
  double cpuAtTick = threadCpuMs();
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const double cpu = threadCpuMs();
    longest.take({.wallMs = double(sinceTick.nsecsElapsed()) / 1e6, .cpuMs = cpu - cpuAtTick});
    sinceTick.restart();
    cpuAtTick = cpu;
  });
  ticks.start();
  QElapsedTimer total;
  total.start();
  while (!done() && total.elapsed() < 600000) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return longest;
}

struct Figures {
  double openMs = 0;
  Blocks maxBlock;
  double filterMs = 0;
  qsizetype rows = 0;
};

Figures openScrollAndFilter(BenchWindow& w, const QString& item) {
  Figures figures;
  QElapsedTimer timer;
  timer.start();
  auto* page = new LedgerPage(w.pageServices(), w.navigator->pageParent());
  RecordListView* view = page->list();
  PaintCounter painted(view->viewport());
  spawn(w.navigator->push(page));
  figures.maxBlock = runUntil([&] { return !page->isBuilding() && !page->shownView().rows.isEmpty(); });
  int before = painted.paints;
  figures.maxBlock.take(runUntil([&] { return painted.paints > before; }));
  view->scrollToBottom();
  before = painted.paints;
  figures.maxBlock.take(runUntil([&] { return painted.paints > before; }));
  figures.openMs = double(timer.nsecsElapsed()) / 1e6;
  figures.rows = page->shownView().rows.size();

  timer.restart();
  page->filtersCard()->itemField()->setText(item);
  figures.maxBlock.take(runUntil([&] { return !page->isBuilding(); }));
  before = painted.paints;
  view->update();
  figures.maxBlock.take(runUntil([&] { return painted.paints > before; }));
  figures.filterMs = double(timer.nsecsElapsed()) / 1e6;

  w.leavePage();
  return figures;
}

double elapsedMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // The large shop's file, loaded by the application's start-up.
  ShopSession session(argc, argv);
  if (!session.opened()) return 1;
  AppServices& services = session.services();
  // Read through const access: a write through the lists would copy them away from their indexes.
  const AppState& state = services.state;
  const QString item = state.items[state.items.size() / 2].name;

  const LedgerRecords records{.factoryExpenses = state.factoryExpenses,
                              .itemEditHistory = state.itemEditHistory,
                              .items = state.items,
                              .purchases = state.purchases,
                              .sales = state.sales,
                              .stockBatches = state.stockBatches};
  const LedgerService engine;
  const LedgerFilter oneItem{.itemQuery = item};
  // The engine's work for the page: the whole ledger, filtered, as display rows with a summary.
  // The rows are kept past the timing, as the page keeps the rows it shows.
  QList<LedgerDisplayRow> kept;
  const auto engineFor = [&](const InventoryLedger& ledger, const LedgerFilter& filter) {
    kept = engine.buildDisplayRows(engine.filterMovements(ledger, filter), LedgerViewMode::detail);
    volatile int count = engine.calculateDisplaySummary(kept).inventoryInCount;
    (void)count;
  };

  BenchWindow window(services);
  openScrollAndFilter(window, item);  // fonts, icons and styles load once
  std::vector<double> generate, engineOpen, engineFilter, open, block, blockCpu, filter;
  qsizetype rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    InventoryLedger ledger;
    generate.push_back(elapsedMs([&] { ledger = engine.generateLedger(records); }));
    kept.clear();
    engineOpen.push_back(generate.back() + elapsedMs([&] { engineFor(ledger, {}); }));
    kept.clear();
    engineFilter.push_back(elapsedMs([&] { engineFor(ledger, oneItem); }));
    kept.clear();
    const Figures figures = openScrollAndFilter(window, item);
    open.push_back(figures.openMs);
    block.push_back(figures.maxBlock.wallMs);
    blockCpu.push_back(figures.maxBlock.cpuMs);
    filter.push_back(figures.filterMs);
    rows = figures.rows;
  }
  std::printf("ledger_page_rows=%lld\nledger_ms=%.2f\nledger_engine_ms=%.2f\n", static_cast<long long>(rows),
              median(generate), median(engineOpen));
  // The longest block of every run, and the median of the runs' longest: one run's figure can be
  // the machine pausing the process rather than the page.
  std::printf("ledger_page_open_ms=%.2f\nledger_page_open_ratio=%.2f\nledger_page_max_block_ms=%.2f\n"
              "ledger_page_median_max_block_ms=%.2f\nledger_page_max_block_cpu_ms=%.2f\n",
              median(open), median(open) / median(engineOpen), *std::max_element(block.begin(), block.end()),
              median(block), *std::max_element(blockCpu.begin(), blockCpu.end()));
  std::printf("ledger_filter_engine_ms=%.2f\nledger_filter_ms=%.2f\nledger_filter_ratio=%.2f\n", median(engineFilter),
              median(filter), median(filter) / median(engineFilter));
  return 0;
}
