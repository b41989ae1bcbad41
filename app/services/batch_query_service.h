#pragma once

#include "core/date_time.h"
#include "models/stock_batch.h"

#include <QHash>
#include <QList>
#include <QString>

// Process-wide caches for stock-batch queries, keyed by query. Nothing fills them yet; the
// business state empties them when it clears its in-memory data.
class BatchQueryService {
public:
  static BatchQueryService& instance();

  void clearAllCaches();

  const QHash<QString, QList<StockBatch>>& cachedBatches() const { return batchesByQuery_; }
  const QHash<QString, DateTime>& loadTimes() const { return loadTimeByQuery_; }

private:
  BatchQueryService() = default;

  QHash<QString, QList<StockBatch>> batchesByQuery_;
  QHash<QString, DateTime> loadTimeByQuery_;
};
