/*
 * Runs each request as a job on a pool and brings the result back through a future watcher to the
 * thread this object lives on. Both kinds of request go through start and share current_, the flag
 * of the newest job. Jobs hold their own request and, for the ledger, a share of the cache, and
 * never touch the object itself.
 */
#include "ui/ledger/ledger_computation.h"

#include "ui/kit/release_off_thread.h"
#include "ui/ledger/ledger_page_rules.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

LedgerComputation::LedgerComputation(QObject* parent) : QObject(parent), cache_(std::make_shared<Cache>()) {
  // One thread keeps jobs in order and out of each other's way in the cache.
  pool_.setMaxThreadCount(1);
}

LedgerComputation::~LedgerComputation() {
  // The flag goes first so that the wait is short; older jobs were flagged when they were
  // replaced. The cache may be given away only after the wait.
  if (current_) current_->store(true);
  pool_.waitForDone();
  // The generated ledger of a large shop is as slow to free as it is large.
  releaseOffThread(std::move(cache_));
}

template <typename Result, typename Job, typename Deliver>
void LedgerComputation::start(Job job, Deliver deliver) {
  if (current_) current_->store(true);
  // Each job gets a fresh flag; clearing a shared one would bring the replaced job back to life.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  current_ = cancelled;
  ++running_;
  auto* watcher = new QFutureWatcher<Result>(this);
  connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, cancelled, deliver = std::move(deliver)] {
    // Cancelled jobs are counted down here too, so isRunning stays true until replaced jobs have
    // also ended.
    --running_;
    watcher->deleteLater();
    // A cancelled job may have returned an empty result, which must not reach the page.
    if (cancelled->load() || cancelled != current_) return;
    deliver(watcher->result());
  });
  // Set after connecting, so that a job that ends quickly is not missed.
  watcher->setFuture(
      QtConcurrent::run(&pool_, [job = std::move(job), cancelled]() -> Result { return job(*cancelled); }));
}

void LedgerComputation::request(LedgerRequest request) {
  start<LedgerView>(
      [request = std::move(request), cache = cache_](const std::atomic<bool>& cancelled) {
        return compute(request, *cache, cancelled);
      },
      [this](const LedgerView& view) { emit ready(view); });
}

void LedgerComputation::requestStockReport(StockReportRequest request) {
  start<StockReport>(
      [request = std::move(request)](const std::atomic<bool>& cancelled) {
        return computeStockReport(request, cancelled);
      },
      [this](const StockReport& report) { emit stockReportReady(report); });
}

void LedgerComputation::dispose(LedgerView view) { releaseOffThread(std::move(view)); }

LedgerView LedgerComputation::compute(const LedgerRequest& request, Cache& cache, const std::atomic<bool>& cancelled) {
  const LedgerService service;
  InventoryLedger ledger;
  {
    QMutexLocker lock(&cache.mutex);
    // The version starts unset, so even a first request with version 0 generates. Generating is
    // not cut short by a cancel, so the next job finds the ledger ready.
    if (cache.version != request.recordsVersion) {
      cache.ledger = service.generateLedger(request.records);
      cache.version = request.recordsVersion;
    }
    ledger = cache.ledger;
  }
  if (cancelled.load()) return {};
  const InventoryLedger kept = service.filterMovements(ledger, request.filter);
  if (cancelled.load()) return {};
  LedgerView view;
  view.mode = request.mode;
  view.rows = service.buildDisplayRows(kept, request.mode);
  if (cancelled.load()) return {};
  view.summary = service.calculateDisplaySummary(view.rows);
  view.ids.reserve(view.rows.size());
  // Ids follow the place ("r0", "r1"), so after a new filter the same id can mean another row.
  for (int place = 0; place < int(view.rows.size()); ++place) view.ids.append(QLatin1Char('r') + QString::number(place));
  return view;
}

StockReport LedgerComputation::computeStockReport(const StockReportRequest& request,
                                                  const std::atomic<bool>& cancelled) {
  StockReport report;
  // The flag goes along too, as this one call does most of the walking.
  report.rows =
      LedgerService().buildStockReportRows(request.records, request.itemText, request.reportDate, &cancelled);
  if (cancelled.load()) return {};
  report.firstStockDay =
      LedgerPageRules::stockReportDefaultFrom(request.records.purchases, request.records.sales, request.today);
  return report;
}
