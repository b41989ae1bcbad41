/*
 * Makes inventory movements on demand from compact source entries. An index goes through places_
 * to an entry in the shared sources, whose kind tells which record list its record and line
 * numbers point into; texts and amounts are read from there at that moment. Running balances are
 * looked up by place, not by index, so a filtered ledger still shows the balances of the full one.
 * An index must lie between 0 and size() - 1.
 */
#include "domain/ledger/inventory_ledger.h"

#include <optional>
#include <utility>

namespace {

const QString kDirectEntry = QStringLiteral("Direct Entry");
const QString kStockAdjustment = QStringLiteral("Stock Adjustment");
const QString kNoReference = QStringLiteral("-");

}  // namespace

// Each place is an index into the sources of `tables`. A default-made ledger has no tables, which
// holds up because it has no places to look up either.
InventoryLedger::InventoryLedger(std::shared_ptr<const LedgerTables> tables, QList<std::uint32_t> places)
    : tables_(std::move(tables)), places_(std::move(places)) {}

QString InventoryLedger::party(qsizetype index) const {
  const MovementSource& s = source(index);
  const LedgerRecords& records = tables_->records;
  switch (s.kind) {
    case SourceKind::purchaseLine:
      return records.purchases[s.record].partyName.trimmed();
    case SourceKind::saleLine:
      return records.sales[s.record].customerName.trimmed();
    case SourceKind::stockBatch:
    case SourceKind::legacyItem:
      // Legacy items are assembled with directEntry set, so only batches can come out as
      // adjustments here: adjustment batches and every manual batch of a product after its first.
      return s.directEntry ? kDirectEntry : kStockAdjustment;
    case SourceKind::itemEdit:
      return kStockAdjustment;
    case SourceKind::expenseLine:
      // singleRow cuts this exact prefix off again to label a folded expense, so the two texts
      // must change together.
      return QStringLiteral("Expense: ") + records.factoryExpenses[s.record].lines[s.line].name.trimmed();
  }
  return {};
}

InventoryMovement InventoryLedger::operator[](qsizetype index) const {
  const MovementSource& s = source(index);
  const LedgerRecords& records = tables_->records;
  // What a kind does not set in the switch keeps its default: an item edit has amount 0, an empty
  // unit and "-" as its reference. The total is left out for movements outside inventory because
  // their slot in totals merely holds the initial 0, which would read as a real balance.
  InventoryMovement movement{
      .item = item(index),
      .party = party(index),
      .quantity = s.quantity,
      .date = s.date(),
      .type = s.type,
      .referenceNo = kNoReference,
      .total = s.affectsInventory ? std::optional<double>(tables_->totals[places_[index]]) : std::nullopt,
      .affectsInventory = s.affectsInventory};
  switch (s.kind) {
    case SourceKind::purchaseLine: {
      const Purchase& purchase = records.purchases[s.record];
      const PurchaseLine& line = purchase.lines[s.line];
      movement.amount = line.price * line.quantity;
      movement.unit = line.category.trimmed();
      movement.salePrice = line.salePrice;
      movement.referenceNo = QString::number(purchase.receiptNo);
      movement.ref = QStringLiteral("purchase");
      movement.purchaseLineId = line.lineId;
      break;
    }
    case SourceKind::saleLine: {
      const Sale& sale = records.sales[s.record];
      const SaleLine& line = sale.lines[s.line];
      movement.amount = line.rate * line.quantity;
      movement.referenceNo = QString::number(sale.receiptNo);
      movement.ref = QStringLiteral("sale");
      break;
    }
    case SourceKind::stockBatch: {
      const StockBatch& batch = records.stockBatches[s.record];
      movement.amount = batch.costPrice * batch.totalQuantity;
      movement.unit = batch.category.trimmed();
      movement.ref = s.directEntry ? QStringLiteral("direct") : QStringLiteral("adjustment");
      break;
    }
    case SourceKind::legacyItem: {
      const Item& item = records.items[s.record];
      movement.amount = item.price * item.quantity;
      movement.unit = item.category.trimmed();
      movement.ref = QStringLiteral("direct");
      break;
    }
    case SourceKind::itemEdit:
      movement.ref = QStringLiteral("adjustment");
      break;
    case SourceKind::expenseLine: {
      const FactoryExpense& sheet = records.factoryExpenses[s.record];
      const ExpenseLine& line = sheet.lines[s.line];
      movement.amount = line.amount();
      movement.referenceNo = sheet.factoryExpenseId;
      movement.ref = QStringLiteral("expense");
      // The same field holds a purchase line's own id, and buildDisplayRows pairs the two by
      // equality.
      movement.purchaseLineId = line.linkedPurchaseLineId;
      break;
    }
  }
  return movement;
}

QList<InventoryMovement> InventoryLedger::toList() const {
  QList<InventoryMovement> movements;
  movements.reserve(size());
  for (qsizetype i = 0; i < size(); ++i) movements.append((*this)[i]);
  return movements;
}
