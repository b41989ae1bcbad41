#include "ui/ledger/ledger_computation.h"

#include "ui/kit/release_off_thread.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

LedgerComputation::LedgerComputation(QObject* parent) : QObject(parent), cache_(std::make_shared<Cache>()) {
  pool_.setMaxThreadCount(1);
}

LedgerComputation::~LedgerComputation() {
  if (current_) current_->store(true);
  pool_.waitForDone();
  // The generated ledger of a large shop is as slow to free as it is large.
  releaseOffThread(std::move(cache_));
}

void LedgerComputation::request(LedgerRequest request) {
  if (current_) current_->store(true);
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  current_ = cancelled;
  ++running_;
  auto* watcher = new QFutureWatcher<LedgerView>(this);
  connect(watcher, &QFutureWatcher<LedgerView>::finished, this, [this, watcher, cancelled] {
    --running_;
    watcher->deleteLater();
    if (cancelled->load() || cancelled != current_) return;
    emit ready(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run(&pool_, [request = std::move(request), cache = cache_, cancelled] {
    return compute(request, *cache, *cancelled);
  }));
}

void LedgerComputation::dispose(LedgerView view) { releaseOffThread(std::move(view)); }

LedgerView LedgerComputation::compute(const LedgerRequest& request, Cache& cache, const std::atomic<bool>& cancelled) {
  const LedgerService service;
  InventoryLedger ledger;
  {
    QMutexLocker lock(&cache.mutex);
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
  for (int place = 0; place < int(view.rows.size()); ++place) view.ids.append(QLatin1Char('r') + QString::number(place));
  return view;
}
