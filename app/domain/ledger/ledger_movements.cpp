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
                  .referenceNo = QString::number(purchase.receiptNo),
                  .ref = QStringLiteral("purchase"),
                  .purchaseLineId = line.lineId,
                  .affectsInventory = line.syncedToInventory});
    }
  }
}

void addSaleLines(QList<InventoryMovement>& out, const QList<Sale>& sales) {
  for (const Sale& sale : sales) {
    if (sale.deleted) continue;
    for (const SaleLine& line : sale.lines) {
      if (!line.isSaved || line.deleted || !(line.quantity > 0)) continue;
      out.append({.item = line.itemName.trimmed(),
                  .party = sale.customerName.trimmed(),
                  .quantity = line.quantity,
                  .amount = line.rate * line.quantity,
                  .date = line.dateTime,
                  .type = MovementType::outwards,
                  .referenceNo = QString::number(sale.receiptNo),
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

// The order of the movements by date, newest first, ties in assembly order. Sorting small
// (time, place) pairs instead of the movements themselves keeps the sort in cache.
std::vector<qsizetype> newestFirstOrder(const QList<InventoryMovement>& movements) {
  std::vector<std::pair<std::int64_t, qsizetype>> keys;
  keys.reserve(std::size_t(movements.size()));
  for (qsizetype i = 0; i < movements.size(); ++i) keys.emplace_back(movements[i].date.microsecondsSinceEpoch(), i);
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<qsizetype> order;
  order.reserve(keys.size());
  for (const auto& key : keys) order.push_back(key.second);
  return order;
}

// Walks each item's movements oldest first, with a balance per exact item name, and writes the
// balance after each movement that affects inventory. `newestFirst` is the movements' order;
// walking it backwards run by run of equal times keeps ties in assembly order.
void fillRunningTotals(QList<InventoryMovement>& movements, const std::vector<qsizetype>& newestFirst) {
  QHash<QString, double> balances;
  balances.reserve(1024);
  std::size_t runEnd = newestFirst.size();
  while (runEnd > 0) {
    std::size_t runStart = runEnd - 1;
    const DateTime& time = movements[newestFirst[runStart]].date;
    while (runStart > 0 && movements[newestFirst[runStart - 1]].date == time) --runStart;
    for (std::size_t k = runStart; k < runEnd; ++k) {
      InventoryMovement& movement = movements[newestFirst[k]];
      if (!movement.affectsInventory) continue;
      double& balance = balances[movement.item];
      balance += movement.type == MovementType::inwards ? movement.quantity : -movement.quantity;
      movement.total = balance;
    }
    runEnd = runStart;
  }
}

// Puts movements[order[k]] at place k by following the permutation's cycles: swaps only, no
// second list of movements.
void arrangeInPlace(QList<InventoryMovement>& movements, std::vector<qsizetype> order) {
  for (std::size_t start = 0; start < order.size(); ++start) {
    std::size_t place = start;
    while (std::size_t(order[place]) != start) {
      const std::size_t from = std::size_t(order[place]);
      std::swap(movements[qsizetype(place)], movements[qsizetype(from)]);
      order[place] = qsizetype(place);
      place = from;
    }
    order[place] = qsizetype(place);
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
  const std::vector<qsizetype> order = newestFirstOrder(movements);
  fillRunningTotals(movements, order);
  arrangeInPlace(movements, order);
  return movements;
}
