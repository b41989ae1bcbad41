#pragma once

// Fully populated records of every synchronised kind, with values that differ from every read
// default, for round trips through their backend rows.

#include "sync/row_codec.h"
#include "sync/settings_row.h"
#include "sync/table_gateway.h"

#include <QJsonDocument>

// The JSON object written in `text`.
inline QJsonObject jsonObject(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The row without `key`, or with `value` at `key`.
inline QJsonObject without(QJsonObject row, const QString& key) {
  row.remove(key);
  return row;
}
inline QJsonObject with(QJsonObject row, const QString& key, const QJsonValue& value) {
  row.insert(key, value);
  return row;
}

// Distinct instants, one with microseconds.
inline DateTime at(int day, int microsecond = 0) { return DateTime::utc(2024, 3, day, 9, 7, 5, 120, microsecond); }

template <class Record>
void fillAudit(Record& record) {
  record.createdByUserId = QStringLiteral("u-created");
  record.createdByDeviceId = QStringLiteral("d-created");
  record.createdByDeviceName = QString("");  // empty text, not null
  record.updatedByUserId = QStringLiteral("u-updated");
  record.updatedByDeviceId = std::nullopt;
}

template <class Record>
void fillReview(Record& record) {
  record.reviewStatus = 2;
  record.pendingByUserId = QStringLiteral("staff-1");
  record.pendingByDeviceName = QStringLiteral("Counter PC");
  record.pendingAt = at(9, 456);
  record.preEditSnapshotJson = QStringLiteral(R"({"name":"before"})");
}

template <class Record>
void fillLifecycle(Record& record) {
  record.createdAt = at(1);
  record.updatedAt = at(2, 7);
  record.deleted = true;
  record.deletedAt = at(3);
}

inline Sale sampleSale() {
  Sale sale;
  fillReview(sale);
  sale.saleId = QStringLiteral("S-1");
  sale.ownerUid = QStringLiteral("owner-1");
  sale.customerId = std::nullopt;
  sale.receiptNo = 41;
  sale.date = at(4);
  sale.customerName = QStringLiteral("Walk-in");
  sale.phone = QString("");
  SaleLine line;
  line.itemName = QStringLiteral("Rice");
  line.category = QStringLiteral("Grain");
  line.quantity = 2.5;
  line.rate = 120.75;
  line.isSaved = true;
  line.isLoan = true;
  line.deleted = true;
  line.dateTime = at(5, 1);
  line.taxPercentage = 17;
  line.nonInventory = true;
  line.itemId = QStringLiteral("I-1");
  line.stockBatchAllocations = {StockBatchAllocation{"M-1", "B-1", 1.5, 80.25}, StockBatchAllocation{"", "B-2", 1, 81}};
  fillAudit(line);
  SaleLine second;
  second.itemName = QStringLiteral("Sugar");
  second.quantity = -1;
  sale.lines = {line, second};
  CustomerPayment payment;
  fillReview(payment);
  payment.paymentId = QStringLiteral("CP-1");
  payment.customerName = QStringLiteral("Walk-in");
  payment.customerId = QStringLiteral("C-1");
  payment.date = at(6);
  payment.amount = 99.5;
  payment.method = QStringLiteral("cheque|HBL|0042");
  fillLifecycle(payment);
  fillAudit(payment);
  sale.payments = {payment};
  sale.stockApplied = true;
  sale.cloudStockApplied = true;
  sale.pendingBalance = -12.25;
  fillLifecycle(sale);
  sale.taxPercentage = 17;
  sale.taxAmount = 51.3;
  sale.taxRegistrationNumber = QStringLiteral("NTN-7");
  fillAudit(sale);
  return sale;
}

inline Customer sampleCustomer() {
  Customer customer;
  fillReview(customer);
  customer.customerId = QStringLiteral("C-1");
  customer.ownerUid = QStringLiteral("owner-1");
  customer.name = QStringLiteral("Ahmad & Sons \"Wholesale\"");
  customer.phone = QStringLiteral("0300");
  customer.isRetail = true;
  customer.agentId = QStringLiteral("C-0");
  fillLifecycle(customer);
  fillAudit(customer);
  return customer;
}

inline CustomerPaymentEntry sampleCustomerPaymentEntry() {
  CustomerPaymentEntry entry;
  fillReview(entry);
  entry.paymentId = QStringLiteral("CPE-1");
  entry.ownerUid = QStringLiteral("owner-1");
  entry.customerId = std::nullopt;
  entry.customerName = QStringLiteral("Ali");
  entry.date = at(7);
  entry.amount = 1e-3;
  entry.method = QStringLiteral("bank");
  fillLifecycle(entry);
  fillAudit(entry);
  return entry;
}

inline CustomerItemPrice sampleCustomerItemPrice() {
  CustomerItemPrice price;
  price.priceId = QStringLiteral("P-1");
  price.ownerUid = QStringLiteral("owner-1");
  price.customerKey = QStringLiteral("RETAIL");
  price.itemId = QStringLiteral("I-1");
  price.itemKey = QStringLiteral("rice");
  price.itemName = QStringLiteral("Rice");
  price.price = 130;
  fillLifecycle(price);
  fillAudit(price);
  return price;
}

inline Item sampleItem() {
  Item item;
  fillReview(item);
  item.itemId = QStringLiteral("I-1");
  item.ownerUid = QStringLiteral("owner-1");
  item.name = QStringLiteral("Rice");
  item.category = QString("");
  item.quantity = 12.125;
  item.price = 130.5;
  fillLifecycle(item);
  item.sourcePurchaseId = QStringLiteral("PU-1");
  item.priceHistory = {ItemPriceEntry{"PU-1", "L-1", "Rice 25kg", 128, 10, at(8)},
                       ItemPriceEntry{"PU-2", "L-9", "Rice", 130.5, 2.125, at(9, 999)}};
  fillAudit(item);
  return item;
}

inline ItemEditHistory sampleItemEditHistory() {
  ItemEditHistory edit;
  edit.editId = QStringLiteral("E-1");
  edit.ownerUid = QStringLiteral("owner-1");
  edit.itemId = QStringLiteral("I-1");
  edit.itemName = QStringLiteral("Rice");
  edit.previousQuantity = 10;
  edit.newQuantity = 12.5;
  edit.previousPrice = 128;
  edit.newPrice = 130.5;
  edit.editedAt = at(10, 3);
  fillAudit(edit);
  return edit;
}

inline StockBatch sampleStockBatch() {
  StockBatch batch;
  batch.batchId = QStringLiteral("B-1");
  batch.ownerUid = QStringLiteral("owner-1");
  batch.productName = QStringLiteral("Rice");
  batch.category = QStringLiteral("Grain");
  batch.totalQuantity = 10;
  batch.remainingQuantity = 7.5;
  batch.sourceType = StockSourceType::manualAdd;
  batch.sourceId = QStringLiteral("manual_1700000000000");
  batch.costPrice = 80.25;
  fillLifecycle(batch);
  fillAudit(batch);
  return batch;
}

inline StockMovement sampleStockMovement() {
  StockMovement movement;
  movement.movementId = QStringLiteral("M-1");
  movement.ownerUid = QStringLiteral("owner-1");
  movement.itemId = QStringLiteral("I-1");
  movement.productName = QStringLiteral("Rice");
  movement.category = QStringLiteral("Grain");
  movement.type = StockMovementType::adjustmentOut;
  movement.sourceType = StockMovementSourceType::manualItem;
  movement.sourceId = QStringLiteral("I-1");
  movement.sourceLineId = QStringLiteral("S-1:Rice:2024");
  movement.reversesMovementId = QStringLiteral("M-0");
  movement.relatedBatchId = QStringLiteral("B-1");
  movement.commandUuid = QStringLiteral("cmd-1");
  movement.quantity = 2.5;
  movement.unitCost = -80.25;
  movement.unitSalePrice = 120;
  movement.note = QStringLiteral("count");
  movement.occurredAt = at(11);
  movement.createdAt = at(12);
  movement.updatedAt = at(13, 5);
  fillAudit(movement);
  return movement;
}

inline Purchase samplePurchase() {
  Purchase purchase;
  fillReview(purchase);
  purchase.purchaseId = QStringLiteral("PU-1");
  purchase.ownerUid = QStringLiteral("owner-1");
  purchase.partyId = QStringLiteral("PA-1");
  purchase.receiptNo = 7;
  purchase.date = at(14);
  purchase.partyName = QStringLiteral("Mill");
  PurchaseLine line;
  line.lineId = QStringLiteral("L-1");
  line.product = QStringLiteral("Rice");
  line.category = QStringLiteral("Grain");
  line.quantity = 10;
  line.price = 80.25;
  line.salePrice = 128;
  line.paidAmount = 500;
  line.addToInventory = true;
  line.isSaved = true;
  line.deleted = true;
  line.syncedToInventory = false;
  line.dateTime = at(15);
  fillAudit(line);
  PurchaseLine synced = line;
  synced.lineId = QStringLiteral("L-2");
  synced.addToInventory = false;
  synced.syncedToInventory = true;
  synced.deleted = false;
  purchase.lines = {line, synced};
  purchase.paidAmount = 500;
  fillLifecycle(purchase);
  fillAudit(purchase);
  return purchase;
}

inline Payment samplePayment() {
  Payment payment;
  fillReview(payment);
  payment.paymentId = QStringLiteral("PY-1");
  payment.ownerUid = QStringLiteral("owner-1");
  payment.partyId = QStringLiteral("PA-1");
  payment.receiptNo = 3;
  payment.date = at(16);
  payment.partyName = QStringLiteral("Mill");
  payment.phone = QStringLiteral("042");
  payment.amount = 2500.5;
  payment.type = PaymentType::cheque;
  payment.bankName = QStringLiteral("HBL");
  payment.chequeDate = at(17);
  payment.chequeNumber = QString("");
  fillLifecycle(payment);
  fillAudit(payment);
  return payment;
}

inline Party sampleParty() {
  Party party;
  fillReview(party);
  party.partyId = QStringLiteral("PA-1");
  party.ownerUid = QStringLiteral("owner-1");
  party.name = QStringLiteral("Mill");
  party.phone = QStringLiteral("042");
  fillLifecycle(party);
  fillAudit(party);
  return party;
}

inline PartyBalanceEntry samplePartyBalanceEntry() {
  PartyBalanceEntry entry;
  entry.ownerUid = QStringLiteral("owner-1");
  entry.partyId = QStringLiteral("PA-1");
  entry.balance = -300.75;
  entry.updatedAt = at(18);
  return entry;
}

inline FactoryExpense sampleFactoryExpense() {
  FactoryExpense expense;
  fillReview(expense);
  expense.factoryExpenseId = QStringLiteral("FE-1");
  expense.ownerUid = QStringLiteral("owner-1");
  expense.date = at(19);
  ExpenseLine entered;
  entered.name = QStringLiteral("Labour");
  entered.expenseValue = 0.0;
  entered.isSaved = true;
  entered.deleted = true;
  entered.dateTime = at(20);
  entered.linkedPurchaseId = QStringLiteral("PU-1");
  entered.linkedPurchaseProduct = QStringLiteral("Rice");
  entered.linkedPurchaseLineId = QStringLiteral("L-1");
  fillAudit(entered);
  ExpenseLine blank;
  blank.name = QStringLiteral("Freight");
  blank.expenseValue = std::nullopt;
  expense.lines = {entered, blank};
  fillLifecycle(expense);
  fillAudit(expense);
  return expense;
}

inline Employee sampleEmployee() {
  Employee employee;
  employee.employeeId = QStringLiteral("EM-1");
  employee.ownerUid = QStringLiteral("owner-1");
  employee.name = QStringLiteral("Bilal");
  employee.phone = std::nullopt;
  employee.monthlySalary = 30000;
  employee.joinDate = at(21);
  employee.photoUrl = QString("");
  employee.isActive = false;
  fillLifecycle(employee);
  fillAudit(employee);
  fillReview(employee);
  return employee;
}

inline AttendanceRecord sampleAttendanceRecord() {
  AttendanceRecord record;
  record.attendanceId = QStringLiteral("AT-1");
  record.employeeId = QStringLiteral("EM-1");
  record.ownerUid = QStringLiteral("owner-1");
  record.date = DateTime::local(2024, 3, 15);
  record.checkInTime = at(22);
  record.checkOutTime = at(22, 9);
  record.status = QStringLiteral("half_day");
  record.markedBy = QStringLiteral("self");
  record.notes = QString("");
  fillLifecycle(record);
  record.overrideReason = QStringLiteral("late bus");
  record.overriddenBy = QStringLiteral("owner-1");
  record.overriddenAt = at(23);
  record.isLocked = true;
  fillAudit(record);
  fillReview(record);
  return record;
}

inline EmployeeSalaryMonth sampleSalaryMonth() {
  EmployeeSalaryMonth month =
      EmployeeSalaryMonth::create("EM-1", 2024, 2, 30000, "owner-1", SalaryDayCounts{20, 3, 2, 1}, QString("SM-1"));
  month.paidAmount = 1000;
  month.status = QStringLiteral("partial");
  month.paidAt = at(24);
  month.paymentNote = std::nullopt;
  month.attendanceRecordIds = {QStringLiteral("AT-1"), QStringLiteral("AT-2")};
  fillLifecycle(month);
  fillAudit(month);
  fillReview(month);
  return month;
}

inline QRLoginToken sampleQRToken() {
  QRLoginToken token;
  token.tokenId = QStringLiteral("T-1");
  token.token = QStringLiteral("qr-secret-text");
  token.ownerUid = QStringLiteral("owner-1");
  token.roleId = QStringLiteral("R-1");
  token.expiresAt = at(25);
  token.maxUses = 3;
  token.useCount = 2;
  token.email = QStringLiteral("staff@example.com");
  token.name = std::nullopt;
  token.retailCustomerId = QString("");
  token.credentialType = QStringLiteral("otp");
  token.createdAt = at(26);
  token.usedAt = at(27);
  token.usedBy = QStringLiteral("qr_1");
  token.updatedAt = at(28);
  return token;
}

inline AppUser sampleAppUser() {
  AppUser user;
  user.userId = QStringLiteral("qr_1");
  user.ownerUid = QStringLiteral("owner-1");
  user.email = QString("");
  user.name = std::nullopt;
  user.roleId = QStringLiteral("R-1");
  user.permissionVersion = 4;
  user.isActive = false;
  user.retailCustomerId = QStringLiteral("C-1");
  fillLifecycle(user);
  return user;
}

inline Role sampleRole() {
  Role role;
  role.roleId = QStringLiteral("R-1");
  role.ownerUid = QStringLiteral("owner-1");
  role.name = QStringLiteral("__qr_custom_1");
  role.description = QString("");
  role.isSystemRole = true;
  role.permissionVersion = 5;
  fillLifecycle(role);
  return role;
}

inline RolePermission sampleRolePermission() {
  RolePermission link;
  link.rolePermissionId = QStringLiteral("RP-1");
  link.ownerUid = QStringLiteral("owner-1");
  link.roleId = QStringLiteral("R-1");
  link.permissionId = QStringLiteral("PM-1");
  link.permissionName = QStringLiteral("sales.create");
  fillLifecycle(link);
  return link;
}

inline UserPermissionOverride sampleOverride() {
  UserPermissionOverride override_;
  override_.overrideId = QStringLiteral("O-1");
  override_.ownerUid = QStringLiteral("owner-1");
  override_.userId = QStringLiteral("qr_1");
  override_.permissionId = QString("");
  override_.permissionName = QStringLiteral("sales.delete");
  override_.allowed = true;
  override_.reason = std::nullopt;
  override_.version = 2;
  fillLifecycle(override_);
  return override_;
}

inline Permission samplePermission() {
  Permission permission;
  permission.permissionId = QStringLiteral("PM-1");
  permission.ownerUid = QStringLiteral("owner-1");
  permission.name = QStringLiteral("sales.create");
  permission.description = QStringLiteral("Create sales");
  permission.resource = QStringLiteral("sales");
  permission.action = QStringLiteral("create");
  fillLifecycle(permission);
  return permission;
}
