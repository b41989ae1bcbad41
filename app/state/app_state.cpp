/*
 * Builds the state from its areas and services, empties it, and turns changes into notifications
 * and delayed sync requests. Data and indexes are brought up to date before the counters are
 * raised, because listeners read the state in response. Sync requests use the session's owner,
 * while ownerUidOrEmpty gives the bound scope.
 */
#include "state/app_state.h"

#include "store/local_storage_service.h"

#include <QTimer>

// Members are built in the header's order, so the areas receive this state before store_ and
// frame_ exist; their constructors may keep the reference but not use storage() or writes().
AppState::AppState(Services services)
    : settings(*this, services.session, services.settingsPush),
      customerOperations(*this, services.session),
      customerPaymentOperations(*this, services.session),
      priceMemory(*this, services.session),
      saleOperations(*this, services.session),
      suggestionMemos(*this),
      manualItems(*this, services.session),
      pendingReviews(*this, services.session),
      store_(services.store),
      engine_(services.engine),
      session_(services.session),
      sync_(services.sync),
      ownedData_(services.ownedData),
      scopeSettings_(services.scopeSettings),
      frame_(services.session, services.engine, *this, services.sync) {}

std::optional<QString> AppState::storageRoomNotice() { return store_.roomNotice(); }

void AppState::clearAllCaches(bool resetSettings) {
  // Assigning to the base part empties every business list at once and leaves the scope and the
  // change counters alone.
  static_cast<BusinessLists&>(*this) = BusinessLists();
  customerItemPriceIndex.clear();
  heldIndexes.forgetAll();
  lastSettingsPullAt.reset();
  saleNumberCounter = 1;
  paymentNumberCounter = 1;
  // A load requested before the clear must not fill the lists again with what it read.
  ++scopeGeneration_;
  if (resetSettings) resetInMemorySettings();
  suggestionMemos.clearSaleItemMemos();
  customerPaymentOperations.invalidateBalances();
  notifyPartyListChanged();
  notifyPurchasesChanged();
  notifySalesChanged();
  notifyItemsChanged();
  notifyCustomerItemPricesChanged();
  notifyExpenseChanged();
  notifyCustomersChanged();
  notifyEmployeesChanged();
}

void AppState::rebuildCustomerItemPriceIndex() {
  customerItemPriceIndex.rebuild(customerItemPrices);
}

// The rebuild comes first so that a listener woken by the counter looks up the new prices.
void AppState::notifyCustomerItemPricesChanged() {
  rebuildCustomerItemPriceIndex();
  raise(customerItemPricesVersion);
}

void AppState::scheduleSyncAfterSave() {
  if (offlineMode) return;
  const QString owner = session_.syncOwnerUid().value_or(QString()).trimmed();
  if (owner.isEmpty()) return;
  // The owner is copied now, so the request names the owner at the time of the save. Two saves one
  // second apart give two requests, also one second apart.
  QTimer::singleShot(3000, &waitContext_, [this, owner] { sync_.requestSync(owner); });
}

// No scope and a blank one both give empty text, so callers need only one test.
QString AppState::ownerUidOrEmpty() const { return scopeOwnerUid ? scopeOwnerUid->trimmed() : QString(); }
