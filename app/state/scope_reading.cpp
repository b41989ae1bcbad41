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

  // One query per list, each moved into place without a copy. The texts a list's rows share are
  // shared among that list's rows only, and let go of after it: the room a load keeps for them
  // (tens of megabytes for a list of hundreds of thousands of rows) is then never held beside
  // every list at once. The longest lists come first, while little else is held.
  BusinessLists loaded;
  const auto read = [&store](auto readList) {
    readList();
    store.endSharedTexts();
  };
  // Taken into their held forms row by row, never held as lists of records.
  read([&] {
    StockJournal& journal = loaded.stockJournal;
    store.loadStockMovements(StockJournal::columnsRead(), [&](qsizetype count) { journal.reserve(count); },
                             [&](const StockMovement& movement) { journal.append(movement); });
  });
  read([&] {
    CustomerItemPriceList& prices = loaded.customerItemPrices;
    store.loadCustomerItemPrices([&](qsizetype count) { prices.reserve(count); },
                                 [&](const CustomerItemPrice& price) { prices.append(price); });
  });
  read([&] { loaded.sales = store.loadSales(); });
  read([&] { loaded.stockBatches = store.loadStockBatches(); });
  read([&] { loaded.purchases = store.loadPurchases(); });
  read([&] { loaded.attendanceRecords = store.loadAllAttendanceForSync(staffHistoryStart()); });
  read([&] { loaded.customerPayments = store.loadCustomerPayments(); });
  read([&] { loaded.items = store.loadItems(); });
  read([&] {
    loaded.parties = store.loadParties();
    loaded.payments = store.loadPayments();
    loaded.partyBalances = store.loadPartyBalances();
    loaded.customers = store.loadCustomers();
    loaded.factoryExpenses = store.loadFactoryExpenses();
    loaded.employees = store.loadEmployees();
    loaded.salaryMonths = store.loadAllSalaryMonthsForSync(staffHistoryStart());
    if (kind == ScopeReadKind::startUp) loaded.itemEditHistory = store.loadItemEditHistory();
  });
  // What the read used on the way (its shared texts, its rows in decoding) is not kept.
  if (kind == ScopeReadKind::startUp) releaseFreeMemory();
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
