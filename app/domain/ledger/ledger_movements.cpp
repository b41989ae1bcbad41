#include "domain/ledger/ledger_service.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

QString ledgerProductKey(const QString& name) { return name.trimmed().toLower(); }

QSet<QString> batchTrackedProducts(const QList<StockBatch>& batches) {
  QSet<QString> keys;
  for (const StockBatch& batch : batches)
    if (!batch.deleted && !batch.productName.trimmed().isEmpty()) keys.insert(ledgerProductKey(batch.productName));
  return keys;
}

namespace {

const QString kDirectEntry = QStringLiteral("Direct Entry");
const QString kStockAdjustment = QStringLiteral("Stock Adjustment");
const QString kNoReference = QStringLiteral("-");

void addPurchaseLines(QList<InventoryMovement>& out, const QList<Purchase>& purchases) {
  for (const Purchase& purchase : purchases) {
    if (purchase.deleted) continue;
    const QString receipt = QString::number(purchase.receiptNo);  // shared by the purchase's lines
    for (const PurchaseLine& line : purchase.lines) {
      if (!line.isSaved || line.deleted || !(line.quantity > 0)) continue;
      out.append({.item = line.product.trimmed(),
                  .party = purchase.partyName.trimmed(),
                  .quantity = line.quantity,
                  .amount = line.price * line.quantity,
                  .unit = line.category.trimmed(),
                  .salePrice = line.salePrice,
                  .date = line.dateTime,
                  .type = MovementType::inwards,
                  .referenceNo = receipt,
                  .ref = QStringLiteral("purchase"),
                  .purchaseLineId = line.lineId,
                  .affectsInventory = line.syncedToInventory});
    }
  }
}

void addSaleLines(QList<InventoryMovement>& out, const QList<Sale>& sales) {
  for (const Sale& sale : sales) {
    if (sale.deleted) continue;
    const QString receipt = QString::number(sale.receiptNo);  // shared by the sale's lines
    const QString customer = sale.customerName.trimmed();
    for (const SaleLine& line : sale.lines) {
      if (!line.isSaved || line.deleted || !(line.quantity > 0)) continue;
      out.append({.item = line.itemName.trimmed(),
                  .party = customer,
                  .quantity = line.quantity,
                  .amount = line.rate * line.quantity,
                  .date = line.dateTime,
                  .type = MovementType::outwards,
                  .referenceNo = receipt,
                  .ref = QStringLiteral("sale"),
                  .affectsInventory = true});
    }
  }
}

// The first manually added batch of a product is its direct entry; every later one, and every
// adjustment batch, is a stock adjustment.
void addManualBatches(QList<InventoryMovement>& out, const QList<StockBatch>& batches) {
  QList<const StockBatch*> manual;
  for (const StockBatch& batch : batches)
    if (!batch.deleted && batch.totalQuantity > 0 &&
        (batch.sourceType == StockSourceType::manualAdd || batch.sourceType == StockSourceType::adjustment))
      manual.append(&batch);
  std::stable_sort(manual.begin(), manual.end(),
                   [](const StockBatch* a, const StockBatch* b) { return a->createdAt < b->createdAt; });
  QSet<QString> entered;
  for (const StockBatch* batch : manual) {
    bool direct = false;
    if (batch->sourceType == StockSourceType::manualAdd) {
      const QString key = ledgerProductKey(batch->productName);
      direct = !entered.contains(key);
      entered.insert(key);
    }
    out.append({.item = batch->productName.trimmed(),
                .party = direct ? kDirectEntry : kStockAdjustment,
                .quantity = batch->totalQuantity,
                .amount = batch->costPrice * batch->totalQuantity,
                .unit = batch->category.trimmed(),
                .date = batch->createdAt,
                .type = MovementType::inwards,
                .referenceNo = kNoReference,
                .ref = direct ? QStringLiteral("direct") : QStringLiteral("adjustment"),
                .affectsInventory = true});
  }
}

// Items entered by hand before stock batches existed: their quantity is their only record.
void addLegacyItems(QList<InventoryMovement>& out, const QList<Item>& items, const QSet<QString>& tracked) {
  for (const Item& item : items) {
    if (item.deleted || !(item.quantity > 0) || !item.sourcePurchaseId.isEmpty()) continue;
    if (tracked.contains(ledgerProductKey(item.name))) continue;
    out.append({.item = item.name.trimmed(),
                .party = kDirectEntry,
                .quantity = item.quantity,
                .amount = item.price * item.quantity,
                .unit = item.category.trimmed(),
                .date = item.createdAt,
                .type = MovementType::inwards,
                .referenceNo = kNoReference,
                .ref = QStringLiteral("direct"),
                .affectsInventory = true});
  }
}

// A decrease is always a movement; an increase only for a product without batches, whose
// batches would otherwise record it already.
void addItemEdits(QList<InventoryMovement>& out, const QList<ItemEditHistory>& edits, const QSet<QString>& tracked) {
  for (const ItemEditHistory& edit : edits) {
    const double change = edit.newQuantity - edit.previousQuantity;
    if (change == 0 || std::isnan(change)) continue;
    if (change > 0 && tracked.contains(ledgerProductKey(edit.itemName))) continue;
    out.append({.item = edit.itemName.trimmed(),
                .party = kStockAdjustment,
                .quantity = std::fabs(change),
                .amount = 0,
                .date = edit.editedAt,
                .type = change > 0 ? MovementType::inwards : MovementType::outwards,
                .referenceNo = kNoReference,
                .ref = QStringLiteral("adjustment"),
                .affectsInventory = true});
  }
}

void addLinkedExpenses(QList<InventoryMovement>& out, const QList<FactoryExpense>& sheets) {
  for (const FactoryExpense& sheet : sheets) {
    if (sheet.deleted) continue;
    for (const ExpenseLine& line : sheet.lines) {
      if (!line.isSaved || line.deleted || line.linkedPurchaseId.isEmpty()) continue;
      out.append({.item = line.linkedPurchaseProduct.trimmed(),
                  .party = QStringLiteral("Expense: ") + line.name.trimmed(),
                  .quantity = 0,
                  .amount = line.amount(),
                  .date = line.dateTime,
                  .type = MovementType::inwards,
                  .referenceNo = sheet.factoryExpenseId,
                  .ref = QStringLiteral("expense"),
                  .purchaseLineId = line.linkedPurchaseLineId,
                  .affectsInventory = false});
    }
  }
}

// The movements' places by date, newest first, ties in assembly order, each with its time.
// Sorting small (time, place) pairs instead of the movements themselves keeps the sort in cache.
using TimedOrder = std::vector<std::pair<std::int64_t, qsizetype>>;

TimedOrder newestFirstOrder(const QList<InventoryMovement>& movements) {
  TimedOrder keys;
  keys.reserve(std::size_t(movements.size()));
  for (qsizetype i = 0; i < movements.size(); ++i) keys.emplace_back(movements[i].date.microsecondsSinceEpoch(), i);
  std::sort(keys.begin(), keys.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  return keys;
}

// Walks each item's movements oldest first, with a balance per exact item name, and writes the
// balance after each movement that affects inventory. Walking the newest-first order backwards
// run by run of equal times keeps ties in assembly order.
void fillRunningTotals(QList<InventoryMovement>& movements, const TimedOrder& newestFirst) {
  QHash<QString, double> balances;
  balances.reserve(1024);
  std::size_t runEnd = newestFirst.size();
  while (runEnd > 0) {
    std::size_t runStart = runEnd - 1;
    while (runStart > 0 && newestFirst[runStart - 1].first == newestFirst[runEnd - 1].first) --runStart;
    for (std::size_t k = runStart; k < runEnd; ++k) {
      InventoryMovement& movement = movements[newestFirst[k].second];
      if (!movement.affectsInventory) continue;
      double& balance = balances[movement.item];
      balance += movement.type == MovementType::inwards ? movement.quantity : -movement.quantity;
      movement.total = balance;
    }
    runEnd = runStart;
  }
}

qsizetype countSources(const LedgerRecords& r) {
  qsizetype count = r.stockBatches.size() + r.items.size() + r.itemEditHistory.size();
  for (const Purchase& p : r.purchases) count += p.lines.size();
  for (const Sale& s : r.sales) count += s.lines.size();
  for (const FactoryExpense& e : r.factoryExpenses) count += e.lines.size();
  return count;
}

}  // namespace

QList<InventoryMovement> LedgerService::generateLedger(const LedgerRecords& records) const {
  const QSet<QString> tracked = batchTrackedProducts(records.stockBatches);
  QList<InventoryMovement> movements;
  movements.reserve(countSources(records));
  addPurchaseLines(movements, records.purchases);
  addSaleLines(movements, records.sales);
  addManualBatches(movements, records.stockBatches);
  addLegacyItems(movements, records.items, tracked);
  addItemEdits(movements, records.itemEditHistory, tracked);
  addLinkedExpenses(movements, records.factoryExpenses);
  const TimedOrder order = newestFirstOrder(movements);
  fillRunningTotals(movements, order);
  // Gathered into a new list: the movements come from a few runs already in time order (records
  // are entered as they happen), so the reads stay nearly sequential.
  QList<InventoryMovement> newestFirst;
  newestFirst.reserve(movements.size());
  for (const auto& entry : order) newestFirst.append(std::move(movements[entry.second]));
  return newestFirst;
}
