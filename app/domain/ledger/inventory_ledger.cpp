#include "domain/ledger/inventory_ledger.h"

#include <optional>
#include <utility>

namespace {

const QString kDirectEntry = QStringLiteral("Direct Entry");
const QString kStockAdjustment = QStringLiteral("Stock Adjustment");
const QString kNoReference = QStringLiteral("-");

}  // namespace

InventoryLedger::InventoryLedger(std::shared_ptr<const LedgerTables> tables, QList<std::uint32_t> places)
    : tables_(std::move(tables)), places_(std::move(places)) {}

QString InventoryLedger::party(qsizetype index) const {
  const MovementSource& s = source(index);
  switch (s.kind) {
    case SourceKind::purchaseLine:
    case SourceKind::saleLine:
      return tables_->parties[s.partySlot];
    case SourceKind::handEntry:
      return s.directEntry ? kDirectEntry : kStockAdjustment;
    case SourceKind::itemEdit:
      return kStockAdjustment;
    case SourceKind::expenseLine:
      return QStringLiteral("Expense: ") + tables_->records.factoryExpenses[s.record].lines[s.line].name.trimmed();
  }
  return {};
}

InventoryMovement InventoryLedger::operator[](qsizetype index) const {
  const MovementSource& s = source(index);
  const LedgerRecords& records = tables_->records;
  InventoryMovement movement{
      .item = item(index),
      .party = party(index),
      .quantity = s.quantity,
      .amount = s.amount,
      .date = s.date,
      .type = s.type,
      .referenceNo = kNoReference,
      .total = s.affectsInventory ? std::optional<double>(tables_->totals[places_[index]]) : std::nullopt,
      .affectsInventory = s.affectsInventory};
  switch (s.kind) {
    case SourceKind::purchaseLine: {
      const Purchase& purchase = records.purchases[s.record];
      const PurchaseLine& line = purchase.lines[s.line];
      movement.unit = tables_->units[s.unitSlot];
      movement.salePrice = line.salePrice;
      movement.referenceNo = QString::number(purchase.receiptNo);
      movement.ref = QStringLiteral("purchase");
      movement.purchaseLineId = line.lineId;
      break;
    }
    case SourceKind::saleLine:
      movement.referenceNo = QString::number(records.sales[s.record].receiptNo);
      movement.ref = QStringLiteral("sale");
      break;
    case SourceKind::handEntry:
      movement.unit = tables_->units[s.unitSlot];
      movement.ref = s.directEntry ? QStringLiteral("direct") : QStringLiteral("adjustment");
      break;
    case SourceKind::itemEdit:
      movement.ref = QStringLiteral("adjustment");
      break;
    case SourceKind::expenseLine: {
      const FactoryExpense& sheet = records.factoryExpenses[s.record];
      movement.referenceNo = sheet.factoryExpenseId;
      movement.ref = QStringLiteral("expense");
      movement.purchaseLineId = sheet.lines[s.line].linkedPurchaseLineId;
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
