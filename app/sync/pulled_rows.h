#pragma once

// The rows of every synchronised table, as one sync pulls or pushes them, and the local save of
// pulled rows.

#include "async/task.h"
#include "store/sync_row_selection.h"
#include "sync/push_refusal.h"
#include "sync/table_gateway.h"

class PinnedWriter;

// One list per synchronised table.
struct TableRows {
  // The business tables, which the merge before the push takes too.
  QList<Party> parties;
  QList<Customer> customers;
  QList<Item> items;
  QList<Purchase> purchases;
  QList<Sale> sales;
  QList<Payment> payments;
  QList<FactoryExpense> factoryExpenses;
  QList<CustomerPaymentEntry> customerPaymentEntries;
  QList<Employee> employees;
  QList<AttendanceRecord> attendanceRecords;
  QList<EmployeeSalaryMonth> salaryMonths;
  QList<StockBatch> stockBatches;
  QList<StockMovement> stockMovements;
  QList<CustomerItemPrice> customerItemPrices;
  QList<ItemEditHistory> itemEditHistory;
  QList<PartyBalanceEntry> partyBalanceEntries;
  // The access tables.
  QList<QRLoginToken> qrTokens;
  QList<Role> roles;
  QList<AppUser> appUsers;
  QList<RolePermission> rolePermissions;
  QList<UserPermissionOverride> userOverrides;
};

// The owner's rows of the sixteen business tables written by backend transactions at or after the
// change cursor `fromCursor` (empty: all), one table after another; one failed pull fails the
// whole.
Task<TableRows> pullBusinessTables(TableGateway* tables, QString ownerUid, QString fromCursor);
// The business tables and then the five access tables.
Task<TableRows> pullAllTables(TableGateway* tables, QString ownerUid, QString fromCursor);

// The writer's owner's rows of every table that `rows` selects (the upload sets), and every
// party balance entry of the owner (a push of them replaces the owner's whole set).
TableRows readUploadSets(const PinnedWriter& writer, const SyncRowSelection& rows);

// Stores the pulled rows through the store's merges, in table order, each table only when rows
// came for it, under the writer's owner, as the backend's last accepted versions: none is entered
// to be sent back, and each replaces the stored row unless this device holds a change of it that
// the backend has not taken yet (store/pulled_rows_scope.h; `sentUpTo` is the change order's mark
// of what the running sync has sent, 0 before it sent anything). Items and sales are forced with
// `forceItemsAndSales`. A pulled item then takes over a held item of its name under another id
// (sync/item_takeover.h). Rows that cannot be stored (a blank key ...) are passed over and
// returned; the others are stored.
QList<SyncRowIssue> savePulledRows(const PinnedWriter& writer, TableRows& rows, bool forceItemsAndSales,
                                   std::int64_t sentUpTo = 0);
