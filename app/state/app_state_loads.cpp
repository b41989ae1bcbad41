#include "state/app_state.h"

#include "platform/memory_tuning.h"
#include "store/local_storage_service.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Attendance and salary months are held from this time on (deleted ones included).
DateTime staffHistoryStart() { return DateTime::local(2000, 1, 1); }

}  // namespace

bool AppState::loadScope(LoadKind kind, std::uint64_t generation) {
  if (generation != scopeGeneration_) return false;  // the scope changed after the load was asked for
  store_.init();
  const QString scope = ownerUidOrEmpty();
  if (scope.isEmpty()) return false;
  store_.setScope(scope);
  // The records held take about as much memory as their file takes on disk: made room for at
  // once, the start-up load fills whole huge pages instead of faulting in page after page.
  if (kind == LoadKind::startUp)
    growHeapInHugePages(std::size_t(std::max<qint64>(QFileInfo(store_.database().path()).size(), 0)));

  // One query per list, each moved into place without a copy.
  BusinessLists loaded;
  loaded.parties = store_.loadParties();
  loaded.purchases = store_.loadPurchases();
  loaded.payments = store_.loadPayments();
  loaded.sales = store_.loadSales();
  loaded.items = store_.loadItems();
  loaded.partyBalances = store_.loadPartyBalances();
  loaded.customers = store_.loadCustomers();
  loaded.customerPayments = store_.loadCustomerPayments();
  loaded.factoryExpenses = store_.loadFactoryExpenses();
  loaded.employees = store_.loadEmployees();
  loaded.attendanceRecords = store_.loadAllAttendanceForSync(staffHistoryStart());
  loaded.salaryMonths = store_.loadAllSalaryMonthsForSync(staffHistoryStart());
  loaded.stockBatches = store_.loadStockBatches();
  loaded.stockMovements = store_.loadStockMovements();
  // Taken into the held form row by row, never held as a list of records.
  CustomerItemPriceList& prices = loaded.customerItemPrices;
  store_.loadCustomerItemPrices([&](qsizetype count) { prices.reserve(count); },
                                [&](const CustomerItemPrice& price) { prices.append(price); });
  if (kind == LoadKind::startUp) {
    loaded.itemEditHistory = store_.loadItemEditHistory();
  } else {
    // A refresh keeps the held edit history, and a balance stored below zero counts as zero
    // until the derived state computes it again.
    loaded.itemEditHistory = std::move(itemEditHistory);
    for (double& balance : loaded.partyBalances) balance = std::max(balance, 0.0);
  }
  store_.endSharedTexts();
  // The remembered-price index is rebuilt once, when the derived state is refreshed after this.
  static_cast<BusinessLists&>(*this) = std::move(loaded);
  heldIndexes.forgetAll();
  return true;
}

Task<> AppState::initializeFromStorage() {
  const std::uint64_t generation = scopeGeneration_;
  // A failed start-up load leaves the lists as they were; the next load tries again. A damaged
  // file is the exception: it refuses every write and the next load meets the same damage, so
  // the user is told what cannot be read instead of being shown empty lists.
  try {
    const WriteTurn turn = co_await engine_.queue().acquire();
    if (!loadScope(LoadKind::startUp, generation)) co_return;
    stock.repairStockBatchRemainders();
    refreshDerivedStateInTurn();
    priceMemory.backfillIfNeeded();
  } catch (...) {
    if (store_.database().isDamaged()) throw;
  }
}

Task<> AppState::refreshLocalState() {
  const std::uint64_t generation = scopeGeneration_;
  const WriteTurn turn = co_await engine_.queue().acquire();
  refreshLocalStateInTurn(generation);
}

void AppState::refreshLocalStateInTurn(std::uint64_t generation) {
  if (!loadScope(LoadKind::refresh, generation)) return;
  refreshDerivedStateInTurn();
  priceMemory.backfillIfNeeded();
}

Task<> AppState::refreshDerivedState() {
  const WriteTurn turn = co_await engine_.queue().acquire();
  refreshDerivedStateInTurn();
}

void AppState::refreshDerivedStateInTurn() {
  refreshCountersFromData();
  partyBalanceBook.cleanupDeletedPartyBalances();
  partyBalanceBook.updateAllBalances();
  customerPaymentOperations.invalidateBalances();
  persistDerivedState();
  notifyPartyListChanged();
  notifyPurchasesChanged();
  notifySalesChanged();
  notifyItemsChanged();
  notifyCustomerItemPricesChanged();
  notifyCustomersChanged();
  notifyExpenseChanged();
  notifyEmployeesChanged();
}

void AppState::refreshCountersFromData() {
  std::int64_t highestSale = 0;
  for (const Sale& sale : sales) highestSale = std::max(highestSale, sale.receiptNo);
  std::int64_t highestPayment = 0;
  for (const Payment& payment : payments) highestPayment = std::max(highestPayment, payment.receiptNo);
  // A load never takes a counter back: a number already handed to a sale or payment that is still
  // being typed (a form's blank card) would otherwise be handed out again, or a receipt after it
  // numbered below it. A clear or a change of scope starts the counters from 1 again.
  saleNumberCounter = std::max(saleNumberCounter, highestSale + 1);
  paymentNumberCounter = std::max(paymentNumberCounter, highestPayment + 1);
}

void AppState::persistDerivedState() {
  // The lists were read from the store under this same turn, so every row equals its stored row
  // and a merge of them would write nothing; only the derived party balances can differ from
  // what is stored.
  store_.savePartyBalances(partyBalances);
}
