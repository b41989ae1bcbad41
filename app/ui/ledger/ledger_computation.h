#pragma once

// Builds the ledger page's rows, and the stock report's, away from the UI thread: either walks
// every line of a large shop, long enough to freeze the window if it ran there. One job runs at a
// time; a new request of either kind marks the job it replaces cancelled, which stops at its next
// step and is never delivered. The generated ledger is kept for the records it was made from, so
// a change of filters only filters again.

#include "domain/ledger/ledger_service.h"

#include <QDate>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

// What the page asks for: the records as they are now (shared, not copied), a number that moves
// whenever they change, the filters and the view mode.
struct LedgerRequest {
  LedgerRecords records{};
  std::uint64_t recordsVersion = 0;
  LedgerFilter filter{};
  LedgerViewMode mode = LedgerViewMode::detail;
};

// What the page shows: the display rows with their summary and each row's list id ("r" and its
// place).
struct LedgerView {
  QList<LedgerDisplayRow> rows{};
  LedgerDisplaySummary summary{};
  QStringList ids{};
  LedgerViewMode mode = LedgerViewMode::detail;
};

// What the stock report asks for: the records as they are now, the item search, the report day
// and today (the first stock day when nothing has moved yet).
struct StockReportRequest {
  LedgerRecords records{};
  QString itemText{};
  std::optional<DateTime> reportDate{};
  QDate today{};
};

// The stock report's rows and the first day stock moved (its default start).
struct StockReport {
  QList<StockReportRow> rows{};
  QDate firstStockDay{};
};

class LedgerComputation : public QObject {
  Q_OBJECT

public:
  explicit LedgerComputation(QObject* parent = nullptr);
  // Cancels the running job and waits for it to stop; the generated ledger is freed on a worker.
  ~LedgerComputation() override;

  void request(LedgerRequest request);
  void requestStockReport(StockReportRequest request);
  // Lets a view that is no longer shown go on the worker: freeing half a million rows takes long
  // enough to be felt on the UI thread.
  void dispose(LedgerView view);
  bool isRunning() const { return running_ > 0; }

  // The generated ledger and the records version it was made for. Only the pool's one thread
  // uses it while jobs run; the mutex states that rule.
  struct Cache {
    QMutex mutex;
    std::optional<std::uint64_t> version;
    InventoryLedger ledger;
  };
  // The whole job on the calling thread; returns early (empty) once `cancelled` is set.
  static LedgerView compute(const LedgerRequest& request, Cache& cache, const std::atomic<bool>& cancelled);
  // The stock report's job on the calling thread; empty once `cancelled` is set.
  static StockReport computeStockReport(const StockReportRequest& request, const std::atomic<bool>& cancelled);

signals:
  // The result of the latest request, whichever kind it was (on the UI thread).
  void ready(const LedgerView& view);
  void stockReportReady(const StockReport& report);

private:
  // Runs `job` after the jobs before it and hands its result to `deliver` unless a newer request
  // came meanwhile.
  template <typename Result, typename Job, typename Deliver>
  void start(Job job, Deliver deliver);

  QThreadPool pool_;
  std::shared_ptr<Cache> cache_;
  std::shared_ptr<std::atomic<bool>> current_;
  int running_ = 0;
};
