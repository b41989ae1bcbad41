#include "state/app_state.h"

#include "async/awaiters.h"
#include "state/scope_reading.h"
#include "store/local_storage_service.h"

#include <algorithm>

namespace {

// About 20 ms of stored repairs on the large shop.
constexpr qsizetype kRemainderRepairsPerSlice = 250;

}  // namespace

Task<std::optional<AppState::LoadFindings>> AppState::loadScope(LoadKind kind, std::uint64_t generation) {
  if (generation != scopeGeneration_) co_return std::nullopt;  // the scope changed after the load was asked for
  store_.init();
  const QString scope = ownerUidOrEmpty();
  if (scope.isEmpty()) co_return std::nullopt;
  store_.setScope(scope);

  // The start-up's read runs away from the UI thread, which goes on painting the splash
  // meanwhile; this turn keeps every business write out until the lists are in place. Its search
  // for batch remainders to repair walks every sale line and journal entry, the remembered
  // prices' index takes every remembered price, and home's first figures (all time, as home
  // opens) walk every sale line again, so all three are made there too.
  // A refresh reads in place: the synchronisation and the binding that ask for it go on at once
  // with the lists it loaded.
  struct Read {
    ApartScopeRead scope;
    LoadFindings findings;
    std::optional<PriceLookup> priceIndex;
  };
  Read result;
  if (kind == LoadKind::startUp) {
    auto read = [folder = store_.databaseFolder(), scope] {
      Read apart{.scope = readScopeListsApart(folder, scope, ScopeReadKind::startUp), .findings = {}, .priceIndex = {}};
      if (apart.scope.damage) return apart;
      apart.findings.repairs = StockBookkeeping::findRemainderRepairs(apart.scope.lists);
      apart.priceIndex.emplace().rebuild(apart.scope.lists.customerItemPrices);
      apart.findings.allTimeFigures = HomeFigures(apart.scope.lists).snapshotFor(std::nullopt);
      return apart;
    };
    result = co_await runOnWorker(std::move(read), &waitContext_);
    if (result.scope.damage) store_.database().failDamaged(*result.scope.damage);
    // The scope may have changed while the lists were read: they belong to the scope left.
    if (generation != scopeGeneration_ || ownerUidOrEmpty() != scope) co_return std::nullopt;
  } else {
    result.scope.lists = readScopeLists(store_, ScopeReadKind::refresh);
  }

  BusinessLists& loaded = result.scope.lists;
  if (kind == LoadKind::refresh) {
    // A refresh keeps the held edit history, and a balance stored below zero counts as zero
    // until the derived state computes it again.
    loaded.itemEditHistory = std::move(itemEditHistory);
    for (double& balance : loaded.partyBalances) balance = std::max(balance, 0.0);
  }
  // The remembered-price index is rebuilt once, when the derived state is refreshed after this.
  static_cast<BusinessLists&>(*this) = std::move(loaded);
  heldIndexes.forgetAll();
  // Made over the very list now held (moved, not copied), so its positions hold.
  if (result.priceIndex) customerItemPriceIndex = std::move(*result.priceIndex);
  co_return std::move(result.findings);
}

Task<> AppState::initializeFromStorage() {
  const std::uint64_t generation = scopeGeneration_;
  // A failed start-up load leaves the lists as they were; the next load tries again. A damaged
  // file is the exception: it refuses every write and the next load meets the same damage, so
  // the user is told what cannot be read instead of being shown empty lists.
  try {
    const WriteTurn turn = co_await engine_.queue().acquire();
    const std::optional<LoadFindings> findings = co_await loadScope(LoadKind::startUp, generation);
    if (!findings) co_return;
    const StockBookkeeping::RemainderRepairs& repairs = findings->repairs;
    // A shop whose batches all need repair stores tens of thousands of them: a slice at a time,
    // with the event loop let run between, so that the splash goes on painting. The turn keeps
    // every business write out meanwhile; a change of scope leaves the rest to the next load.
    // The item lists' listeners are told once at the end, whatever stops the slices: each
    // telling has them read every list again.
    const qsizetype count = repairs.places.size();
    bool itemsMoved = false;
    try {
      for (qsizetype from = 0; from < count; from += kRemainderRepairsPerSlice) {
        if (from > 0) {
          co_await delay(std::chrono::milliseconds(0), &waitContext_);
          if (generation != scopeGeneration_) break;
        }
        const qsizetype to = std::min(from + kRemainderRepairsPerSlice, count);
        itemsMoved = stock.repairRemainders(repairs, from, to) || itemsMoved;
      }
    } catch (...) {
      if (itemsMoved) notifyItemsChanged();
      throw;
    }
    if (itemsMoved) notifyItemsChanged();
    if (generation != scopeGeneration_) co_return;
    if (count > 0) requestCloudSync();
    refreshDerivedStateInTurn(PriceIndex::held);
    priceMemory.backfillIfNeeded();
    // The figures were summed over the lists now held, unless a repair has changed an item's
    // quantity since; home asks for them as it opens, and they cost a walk over every sale line.
    if (!itemsMoved && findings->allTimeFigures) homeFigures.keep(std::nullopt, *findings->allTimeFigures);
  } catch (...) {
    if (store_.database().isDamaged()) throw;
  }
}

Task<> AppState::refreshLocalState() {
  const std::uint64_t generation = scopeGeneration_;
  const WriteTurn turn = co_await engine_.queue().acquire();
  co_await refreshLocalStateInTurn(generation);
}

Task<> AppState::refreshLocalStateInTurn(std::uint64_t generation) {
  const std::optional<LoadFindings> loaded = co_await loadScope(LoadKind::refresh, generation);
  if (!loaded) co_return;
  refreshDerivedStateInTurn();
  priceMemory.backfillIfNeeded();
}

Task<> AppState::refreshDerivedState() {
  const WriteTurn turn = co_await engine_.queue().acquire();
  refreshDerivedStateInTurn();
}

void AppState::refreshDerivedStateInTurn(PriceIndex priceIndex) {
  refreshCountersFromData();
  partyBalanceBook.cleanupDeletedPartyBalances();
  partyBalanceBook.updateAllBalances();
  customerPaymentOperations.invalidateBalances();
  persistDerivedState();
  notifyPartyListChanged();
  notifyPurchasesChanged();
  notifySalesChanged();
  notifyItemsChanged();
  if (priceIndex == PriceIndex::held)
    raise(customerItemPricesVersion);
  else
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
