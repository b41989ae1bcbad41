#include "sync/cloud_stock_deltas.h"

#include "base/later_than.h"

#include "sync/push_refusal.h"
#include "sync/stock_deltas.h"
#include "sync/sync_keys.h"
#include "sync/table_gateway.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <exception>

namespace {

bool owesCloudStock(const Sale& sale) { return sale.stockApplied && !sale.cloudStockApplied && !sale.deleted; }

// The sale ids kept as possibly owing after the last sync; none before the first one.
std::optional<QStringList> keptOwingIds(LocalStorageService& store, const QString& ownerUid) {
  const std::optional<QString> text = store.loadAppSetting(sync_keys::owingStockSales(ownerUid));
  if (!text) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
  // An unreadable list counts as none: the next step looks at every sale once.
  if (!document.isArray()) return std::nullopt;
  QStringList ids;
  for (const QJsonValue& id : document.array())
    if (id.isString()) ids << id.toString();
  return ids;
}

// Writes nothing when the kept list is the same: a sync that wrote nothing leaves the business
// state as it is (StoreChangeWatch).
void keepOwingIds(LocalStorageService& store, const QString& ownerUid, QStringList ids) {
  ids.removeDuplicates();
  ids.sort();
  if (keptOwingIds(store, ownerUid) == ids) return;
  const QByteArray text = QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact);
  store.saveAppSetting(sync_keys::owingStockSales(ownerUid), QString::fromUtf8(text));
}

// The kept sales and `changed` that owe their stock, as stored now; the whole store when no list
// is kept yet.
QList<Sale> salesOwingCloudStock(const PinnedWriter& writer, const QList<Sale>& changed) {
  return writer.withOwner([&](LocalStorageService& store) {
    QList<Sale> owing;
    const std::optional<QStringList> kept = keptOwingIds(store, writer.ownerUid());
    if (!kept) {
      for (Sale& sale : store.loadSales())
        if (owesCloudStock(sale)) owing.append(std::move(sale));
      return owing;
    }
    QStringList ids = *kept;
    for (const Sale& sale : changed) ids << sale.saleId;
    ids.removeDuplicates();
    ids.sort();
    for (const QString& id : ids) {
      std::optional<Sale> stored = store.loadSaleBySaleId(id);
      if (stored && owesCloudStock(*stored)) owing.append(std::move(*stored));
    }
    return owing;
  });
}

// Marks the sales the backend took, on their stored copies as they are now: a sale edited while
// the call was under way keeps its edit, and one whose deltas changed stays owed. The mark is a
// change of the stored copy, stamped after it: stamped by a clock behind the copy's, the merge
// would not store it here, and the copy sent on would put an older version over the backend's.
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
      stored->updatedAt = laterThan(stored->updatedAt, now);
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

Task<QStringList> applyCloudStockDeltas(PinnedWriter writer, TableGateway* tables, QList<Sale> changedSales,
                                        OwnerPushOutcome* outcome) {
  std::optional<QList<Sale>> owing;
  QList<Sale> applied;
  try {
    owing = salesOwingCloudStock(writer, changedSales);
    for (const Sale& sale : *owing) {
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
      else applied.append(sale);
    }
  } catch (const std::exception& error) {
    outcome->failedTables.append(issueOf(QString(), QString::fromUtf8(error.what())));
  }
  // What the backend took is marked even when a later sale's call failed.
  QString pushFailure;
  QSet<QString> marked;
  try {
    const QList<Sale> markedSales = markApplied(writer, applied);
    for (const Sale& sale : markedSales) marked.insert(sale.saleId);
    if (!markedSales.isEmpty()) co_await tables->pushSales(markedSales);
  } catch (const std::exception& error) {
    // The marked sales are newer than this sync's start: the next sync's upload set has them.
    pushFailure = QString::fromUtf8(error.what());
  }
  if (!pushFailure.isEmpty()) outcome->failedTables.append(issueOf(QString(), pushFailure));
  // Every sale that still owes is looked at again by the next sync, whatever its update time.
  if (owing) {
    QStringList stillOwing;
    for (const Sale& sale : *owing)
      if (!marked.contains(sale.saleId)) stillOwing << sale.saleId;
    writer.withOwner([&](LocalStorageService& store) { keepOwingIds(store, writer.ownerUid(), stillOwing); });
  }
  QStringList moved;
  for (const Sale& sale : std::as_const(applied))
    for (const StockDelta& delta : stockDeltasOf(sale)) moved << delta.itemName;
  moved.removeDuplicates();
  co_return moved;
}

void rememberPulledOwingSales(const PinnedWriter& writer, const QList<Sale>& pulled) {
  QStringList owing;
  for (const Sale& sale : pulled)
    if (owesCloudStock(sale)) owing << sale.saleId;
  if (owing.isEmpty()) return;
  writer.withOwner([&](LocalStorageService& store) {
    // Without a kept list the next step looks at every sale anyway.
    if (const std::optional<QStringList> kept = keptOwingIds(store, writer.ownerUid()))
      keepOwingIds(store, writer.ownerUid(), *kept + owing);
  });
}
