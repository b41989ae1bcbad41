#include "sync/cloud_stock_deltas.h"

#include "sync/push_refusal.h"
#include "sync/stock_deltas.h"
#include "sync/table_gateway.h"

#include <QSet>
#include <exception>

namespace {

bool owesCloudStock(const Sale& sale) { return sale.stockApplied && !sale.cloudStockApplied && !sale.deleted; }

QList<Sale> salesOwingCloudStock(const PinnedWriter& writer) {
  return writer.withOwner([](LocalStorageService& store) {
    QList<Sale> owing;
    for (Sale& sale : store.loadSales())
      if (owesCloudStock(sale)) owing.append(std::move(sale));
    return owing;
  });
}

// Marks the sales the backend took, on their stored copies as they are now: a sale edited while
// the call was under way keeps its edit, and one whose deltas changed stays owed.
QList<Sale> markApplied(const PinnedWriter& writer, const QList<Sale>& applied) {
  return writer.withOwner([&](LocalStorageService& store) {
    QList<Sale> marked;
    const DateTime now = DateTime::now();
    for (const Sale& sent : applied) {
      std::optional<Sale> stored = store.loadSaleBySaleId(sent.saleId);
      if (!stored || !owesCloudStock(*stored)) continue;
      if (stockDeltaKey(stored->saleId, stockDeltasOf(*stored)) != stockDeltaKey(sent.saleId, stockDeltasOf(sent)))
        continue;
      stored->cloudStockApplied = true;
      stored->updatedAt = now;
      marked.append(*stored);
    }
    if (!marked.isEmpty()) store.saveSales(marked);
    return marked;
  });
}

SyncRowIssue issueOf(const QString& key, const QString& reason) {
  return {.table = QStringLiteral("sales"), .key = key, .reason = reason, .changedAt = {}, .holdsCursor = false};
}

}  // namespace

Task<> applyCloudStockDeltas(PinnedWriter writer, TableGateway* tables, OwnerPushOutcome* outcome) {
  QList<Sale> applied;
  try {
    QList<Sale> owing = salesOwingCloudStock(writer);
    for (Sale& sale : owing) {
      std::optional<QString> refusal;
      try {
        co_await tables->applyStockDeltas(sale, writer.ownerUid());
      } catch (const StateError& refused) {
        refusal = refused.message();
      } catch (const std::exception& error) {
        if (!isBackendRefusal(error)) throw;
        refusal = QString::fromUtf8(error.what());
      }
      if (refusal) outcome->refused.append(issueOf(sale.saleId, *refusal));
      else applied.append(std::move(sale));
    }
  } catch (const std::exception& error) {
    outcome->failedTables.append(issueOf(QString(), QString::fromUtf8(error.what())));
  }
  // What the backend took is marked even when a later sale's call failed.
  QString pushFailure;
  try {
    const QList<Sale> marked = markApplied(writer, applied);
    if (!marked.isEmpty()) co_await tables->pushSales(marked);
  } catch (const std::exception& error) {
    // The marked sales are newer than this sync's start: the next sync's upload set has them.
    pushFailure = QString::fromUtf8(error.what());
  }
  if (!pushFailure.isEmpty()) outcome->failedTables.append(issueOf(QString(), pushFailure));
}
