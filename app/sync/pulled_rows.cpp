/*
 * Moves table rows between the backend, memory and the local store. The pull coroutines fill a
 * TableRows from the gateway, one awaited request after another, and store nothing themselves. The
 * upload read and the save both go through PinnedWriter::withOwner, so each starts with the fence
 * check and runs synchronously under the sync's owner. The save passes each list through the
 * store's own save for that table and gathers the rows passed over into one list of issues, then
 * lets pulled items take over held ones.
 */
#include "sync/pulled_rows.h"

#include "store/pulled_rows_scope.h"
#include "sync/item_takeover.h"
#include "sync/pinned_writer.h"

namespace {

// The skipped rows of one table's save, as issues of that table.
template <class Record>
void collectSkipped(const SkippedRows& skipped, QList<SyncRowIssue>& issues) {
  // The table name comes from the record's schema, since a SkippedRow brings just a key and a
  // reason. The issue's changedAt and holdsCursor keep their defaults, so every row reported here
  // counts as one still to be sent again.
  const QString table = QString::fromUtf8(Record::schema().backendTable().table);
  for (const SkippedRow& row : skipped) issues.append({.table = table, .key = row.key, .reason = row.reason});
}

// `save` is called with the store and the rows and must return SkippedRows. Issues are appended,
// so one list can be handed through all tables: if parties pass over 2 rows and items 1, it ends
// with 3, in save order.
template <class Record, class Save>
void saveTable(QList<Record>& rows, LocalStorageService& store, QList<SyncRowIssue>& issues, Save save) {
  if (rows.isEmpty()) return;
  // Record has to be named here, as it cannot be deduced from the SkippedRows argument.
  collectSkipped<Record>(save(store, rows), issues);
}

// The balances of the pulled entries: a later entry of the same party replaces an earlier one.
PartyBalanceMap balancesOf(const QList<PartyBalanceEntry>& entries) {
  PartyBalanceMap balances;
  // The list order decides, not updatedAt: entries A 100, B 50, A 80 give A 80 and B 50.
  for (const PartyBalanceEntry& entry : entries) balances.insert(entry.partyId, entry.balance);
  return balances;
}

// Each role alone; a role without an id cannot be stored and is reported.
SkippedRows saveRoles(LocalStorageService& store, QList<Role>& roles) {
  SkippedRows skipped;
  for (Role& role : roles) {
    // The key is trimmed for the test alone, so a key of spaces counts as missing too, while the
    // issue reports it as it came.
    if (Role::schema().keyOf(role).trimmed().isEmpty()) {
      skipped.append({.key = Role::schema().keyOf(role), .reason = QStringLiteral("the row has no key")});
      continue;
    }
    // Roles go in one by one, unlike the other tables' lists. An exception from this call is not
    // turned into a skipped row: it leaves the loop, and the roles after it are not tried.
    store.upsertRole(role);
  }
  return skipped;
}

}  // namespace

// The strings are taken by value on purpose: a coroutine keeps its parameters in its frame, so
// they survive each suspension, while a reference parameter could dangle once the caller's string
// is gone. The gateway is a plain pointer and must live until the task has finished.
Task<TableRows> pullBusinessTables(TableGateway* tables, QString ownerUid, QString fromCursor) {
  TableRows rows;
  // Short names for the copies in the coroutine frame, valid until the last co_await.
  const QString& o = ownerUid;
  const QString& from = fromCursor;
  rows.parties = co_await tables->pullChanged<Party>(o, from);
  rows.customers = co_await tables->pullChanged<Customer>(o, from);
  rows.items = co_await tables->pullChanged<Item>(o, from);
  rows.purchases = co_await tables->pullChanged<Purchase>(o, from);
  rows.sales = co_await tables->pullChanged<Sale>(o, from);
  rows.payments = co_await tables->pullChanged<Payment>(o, from);
  rows.factoryExpenses = co_await tables->pullChanged<FactoryExpense>(o, from);
  rows.customerPaymentEntries = co_await tables->pullChanged<CustomerPaymentEntry>(o, from);
  rows.employees = co_await tables->pullChanged<Employee>(o, from);
  rows.attendanceRecords = co_await tables->pullChanged<AttendanceRecord>(o, from);
  rows.salaryMonths = co_await tables->pullChanged<EmployeeSalaryMonth>(o, from);
  rows.stockBatches = co_await tables->pullChanged<StockBatch>(o, from);
  rows.stockMovements = co_await tables->pullChanged<StockMovement>(o, from);
  rows.customerItemPrices = co_await tables->pullChanged<CustomerItemPrice>(o, from);
  rows.itemEditHistory = co_await tables->pullChanged<ItemEditHistory>(o, from);
  rows.partyBalanceEntries = co_await tables->pullChanged<PartyBalanceEntry>(o, from);
  // Reached only when every pull succeeded. An exception from any co_await ends the coroutine, and
  // the lists filled so far are dropped with it.
  co_return rows;
}

Task<TableRows> pullAllTables(TableGateway* tables, QString ownerUid, QString fromCursor) {
  // Awaited to its end before the access tables start. The strings are copied into that call, not
  // moved, because the pulls below still need them.
  TableRows rows = co_await pullBusinessTables(tables, ownerUid, fromCursor);
  const QString& o = ownerUid;
  const QString& from = fromCursor;
  // This pull is given the cursor but no owner, unlike the others.
  rows.qrTokens = co_await tables->pullQRTokensChanged(from);
  rows.roles = co_await tables->pullChanged<Role>(o, from);
  rows.appUsers = co_await tables->pullChanged<AppUser>(o, from);
  rows.rolePermissions = co_await tables->pullChanged<RolePermission>(o, from);
  rows.userOverrides = co_await tables->pullChanged<UserPermissionOverride>(o, from);
  co_return rows;
}

// Throws SyncStopped before anything is read when the fence was raised. All lists are read within
// one withOwner call, with no suspension between them, so the owner is bound once for the whole
// set.
TableRows readUploadSets(const PinnedWriter& writer, const SyncRowSelection& since) {
  return writer.withOwner([&](LocalStorageService& s) {
    TableRows sets;
    sets.parties = s.loadAllPartiesForSync(since);
    sets.purchases = s.loadAllPurchasesForSync(since);
    sets.items = s.loadAllItemsForSync(since);
    sets.customers = s.loadAllCustomersForSync(since);
    sets.sales = s.loadAllSalesForSync(since);
    sets.payments = s.loadAllPaymentsForSync(since);
    sets.factoryExpenses = s.loadAllFactoryExpensesForSync(since);
    sets.customerPaymentEntries = s.loadAllCustomerPaymentEntriesForSync(since);
    sets.employees = s.loadAllEmployeesForSync(since);
    sets.attendanceRecords = s.loadAllAttendanceForSync(since);
    sets.salaryMonths = s.loadAllSalaryMonthsForSync(since);
    sets.stockBatches = s.loadAllStockBatchesForSync(since);
    sets.stockMovements = s.loadAllStockMovementsForSync(since);
    sets.customerItemPrices = s.loadAllCustomerItemPricesForSync(since);
    sets.itemEditHistory = s.loadAllItemEditHistoryForSync(since);
    // Takes no selection: with only the changed entries in the set, a push that replaces the
    // owner's whole set would lose the unchanged ones.
    sets.partyBalanceEntries = s.loadAllPartyBalanceEntriesForSync();
    sets.qrTokens = s.loadAllQRLoginTokensForSync(since);
    sets.roles = s.loadAllRolesForSync(since);
    sets.appUsers = s.loadAllAppUsersForSync(since);
    sets.rolePermissions = s.loadAllRolePermissionsForSync(since);
    sets.userOverrides = s.loadAllUserOverridesForSync(since);
    return sets;
  });
}

// The order is: find the takeovers, store the tables, then apply the takeovers. SyncStopped leaves
// before the first of these steps, so nothing is stored then.
QList<SyncRowIssue> savePulledRows(const PinnedWriter& writer, TableRows& rows, bool forceItemsAndSales,
                                   std::int64_t sentUpTo) {
  QList<SyncRowIssue> issues;
  writer.withOwner([&](LocalStorageService& store) {
    // Read before the pulled items are stored: a pulled deletion of a taken item must not hide it.
    const QList<ItemTakeover> takeovers = itemTakeoversBy(store, rows.items);
    {
      // Lives just for the inner block, so that the table saves count as pulled rows and the
      // takeover after the block does not.
      const PulledRowsScope pulled(store, sentUpTo);
      using S = LocalStorageService;
      const bool force = forceItemsAndSales;
      saveTable(rows.parties, store, issues, [](S& s, auto& r) { return s.saveParties(r); });
      saveTable(rows.customers, store, issues, [](S& s, auto& r) { return s.saveCustomers(r); });
      // The force flag reaches two tables, items here and sales below; the other saves are not
      // told of it.
      saveTable(rows.items, store, issues, [force](S& s, auto& r) { return s.saveItems(r, force); });
      saveTable(rows.purchases, store, issues, [](S& s, auto& r) { return s.savePurchases(r); });
      saveTable(rows.sales, store, issues, [force](S& s, auto& r) { return s.saveSales(r, force); });
      saveTable(rows.payments, store, issues, [](S& s, auto& r) { return s.savePayments(r); });
      saveTable(rows.factoryExpenses, store, issues, [](S& s, auto& r) { return s.upsertFactoryExpensesByUuid(r); });
      saveTable(rows.customerPaymentEntries, store, issues,
                [](S& s, auto& r) { return s.upsertCustomerPaymentEntriesDirect(r); });
      saveTable(rows.employees, store, issues, [](S& s, auto& r) { return s.saveEmployees(r); });
      saveTable(rows.attendanceRecords, store, issues, [](S& s, auto& r) { return s.saveAttendanceRecords(r); });
      saveTable(rows.salaryMonths, store, issues, [](S& s, auto& r) { return s.saveSalaryMonths(r); });
      saveTable(rows.stockBatches, store, issues, [](S& s, auto& r) { return s.saveStockBatches(r); });
      saveTable(rows.stockMovements, store, issues, [](S& s, auto& r) { return s.saveStockMovements(r); });
      saveTable(rows.customerItemPrices, store, issues, [](S& s, auto& r) { return s.saveCustomerItemPrices(r); });
      saveTable(rows.itemEditHistory, store, issues, [](S& s, auto& r) { return s.saveItemEditHistories(r); });
      // Balances bypass saveTable, because they are saved as a map by party and this call adds no
      // issues. The check for an empty list is therefore repeated here.
      if (!rows.partyBalanceEntries.isEmpty()) store.savePartyBalances(balancesOf(rows.partyBalanceEntries), false);
      saveTable(rows.qrTokens, store, issues, [](S& s, auto& r) { return s.saveQRTokens(r); });
      // Uses the helper above instead of a store method, so that a role without a key becomes an
      // issue like any other skipped row.
      saveTable(rows.roles, store, issues, [](S& s, auto& r) { return saveRoles(s, r); });
      saveTable(rows.appUsers, store, issues, [](S& s, auto& r) { return s.saveAppUsers(r); });
      saveTable(rows.rolePermissions, store, issues, [](S& s, auto& r) { return s.saveRolePermissions(r); });
      saveTable(rows.userOverrides, store, issues, [](S& s, auto& r) { return s.saveUserOverrides(r); });
    }
    // Must follow the saves, since the pulled items have to be in the store before they can take
    // over held ones.
    takeOverItems(store, takeovers);
  });
  return issues;
}
