#include "state/scope_reading.h"

#include "base/errors.h"
#include "platform/memory_tuning.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Attendance and salary months are held from this time on (deleted ones included).
DateTime staffHistoryStart() { return DateTime::local(2000, 1, 1); }

}  // namespace

BusinessLists readScopeLists(LocalStorageService& store, ScopeReadKind kind) {
  // The records held take about as much memory as their file takes on disk: made room for at
  // once, the start-up load fills whole huge pages instead of faulting in page after page.
  if (kind == ScopeReadKind::startUp)
    growHeapInHugePages(std::size_t(std::max<qint64>(QFileInfo(store.database().path()).size(), 0)));

  // One query per list, each moved into place without a copy.
  BusinessLists loaded;
  loaded.parties = store.loadParties();
  loaded.purchases = store.loadPurchases();
  loaded.payments = store.loadPayments();
  loaded.sales = store.loadSales();
  loaded.items = store.loadItems();
  loaded.partyBalances = store.loadPartyBalances();
  loaded.customers = store.loadCustomers();
  loaded.customerPayments = store.loadCustomerPayments();
  loaded.factoryExpenses = store.loadFactoryExpenses();
  loaded.employees = store.loadEmployees();
  loaded.attendanceRecords = store.loadAllAttendanceForSync(staffHistoryStart());
  loaded.salaryMonths = store.loadAllSalaryMonthsForSync(staffHistoryStart());
  loaded.stockBatches = store.loadStockBatches();
  StockJournal& journal = loaded.stockJournal;
  store.loadStockMovements([&](qsizetype count) { journal.reserve(count); },
                           [&](const StockMovement& movement) { journal.append(movement); });
  // Taken into their held forms row by row, never held as lists of records.
  CustomerItemPriceList& prices = loaded.customerItemPrices;
  store.loadCustomerItemPrices([&](qsizetype count) { prices.reserve(count); },
                               [&](const CustomerItemPrice& price) { prices.append(price); });
  if (kind == ScopeReadKind::startUp) loaded.itemEditHistory = store.loadItemEditHistory();
  store.endSharedTexts();
  return loaded;
}

ApartScopeRead readScopeListsApart(const QString& folder, const QString& scope, ScopeReadKind kind) {
  LocalDatabase database(folder);
  LocalStorageService store(database);
  store.setScope(scope);
  ApartScopeRead read;
  try {
    read.lists = store.database().read([&] { return readScopeLists(store, kind); });
  } catch (const StoreError& error) {
    if (!database.isOpen() || !store.database().isDamaged()) throw;
    read.damage = error.message();
  }
  return read;
}
