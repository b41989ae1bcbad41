/*
 * Builds dates and records for the ledger tests with fixed prices, units and receipt numbers, so
 * an expected amount can be worked out from the quantity alone. The builders mark their purchase,
 * sale and expense lines as saved and leave records undeleted; a test that needs another state
 * changes the returned value.
 */
#pragma once

#include "domain/ledger/ledger_service.h"

// Small builders for the records the ledger reads: only the fields it looks at.
namespace ledger_fixtures {

inline constexpr auto in = MovementType::inwards;
inline constexpr auto out = MovementType::outwards;

// Fixed to March 2025 in local time, at noon unless told otherwise. Two calls with the same
// arguments give equal times, which the tests on ties rely on.
inline DateTime day(int d, int hour = 12, int minute = 0, int second = 0, int ms = 0) {
  return DateTime::local(2025, 3, d, hour, minute, second, ms);
}

// A quantity of 5 gives an amount of 500. With synced false the line is still a purchase but
// leaves the stock balance alone.
inline PurchaseLine purchaseLine(const QString& product, double quantity, const DateTime& at, bool synced = true,
                                 const QString& lineId = {}) {
  PurchaseLine line;
  line.lineId = lineId;
  line.product = product;
  line.category = QStringLiteral("kg");
  line.quantity = quantity;
  line.price = 100;
  line.salePrice = 120;
  // An unsaved line produces no movement at all.
  line.isSaved = true;
  line.syncedToInventory = synced;
  line.dateTime = at;
  return line;
}

inline Purchase purchase(QList<PurchaseLine> lines, const QString& party = QStringLiteral("Supplier"),
                         std::int64_t receiptNo = 7) {
  Purchase p;
  p.partyName = party;
  p.receiptNo = receiptNo;
  p.lines = std::move(lines);
  return p;
}

// One line at a rate of 150, so 4 units amount to 600.
inline Sale sale(const QString& item, double quantity, const DateTime& at,
                 const QString& customer = QStringLiteral("A"), std::int64_t receiptNo = 3) {
  SaleLine line;
  line.itemName = item;
  line.quantity = quantity;
  line.rate = 150;
  line.isSaved = true;
  line.dateTime = at;
  Sale s;
  s.customerName = customer;
  s.receiptNo = receiptNo;
  s.lines = {line};
  return s;
}

// Each unit costs 10. The default source is a manual addition, which becomes a direct entry or an
// adjustment depending on the product's other manual batches.
inline StockBatch batch(const QString& name, double quantity, const DateTime& at,
                        StockSourceType source = StockSourceType::manualAdd) {
  StockBatch b;
  b.productName = name;
  b.category = QStringLiteral("bag");
  b.totalQuantity = quantity;
  b.remainingQuantity = quantity;
  b.costPrice = 10;
  b.sourceType = source;
  b.createdAt = at;
  return b;
}

// A legacy stock item at 5 a unit; it counts only while no batch has its product.
inline Item item(const QString& name, double quantity, const DateTime& at) {
  Item i;
  i.name = name;
  i.category = QStringLiteral("pcs");
  i.quantity = quantity;
  i.price = 5;
  i.createdAt = at;
  return i;
}

// The movement is the difference: from 10 to 7 is 3 units outwards, from 7 to 10 is 3 inwards.
inline ItemEditHistory edit(const QString& name, double from, double to, const DateTime& at) {
  ItemEditHistory e;
  e.itemName = name;
  e.previousQuantity = from;
  e.newQuantity = to;
  e.editedAt = at;
  return e;
}

// The movement takes its item from the linked product, here always Cotton. An empty purchase id
// leaves the expense out of the ledger even when a line id is given, and a missing value counts as
// an amount of 0.
inline FactoryExpense expenseSheet(const QString& name, std::optional<double> value, const QString& purchaseId,
                                   const QString& lineId, const DateTime& at) {
  ExpenseLine line;
  line.name = name;
  line.expenseValue = value;
  line.isSaved = true;
  line.linkedPurchaseId = purchaseId;
  line.linkedPurchaseProduct = QStringLiteral("Cotton");
  line.linkedPurchaseLineId = lineId;
  line.dateTime = at;
  FactoryExpense sheet;
  sheet.factoryExpenseId = QStringLiteral("exp-1");
  sheet.lines = {line};
  return sheet;
}

}  // namespace ledger_fixtures
