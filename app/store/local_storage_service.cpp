/*
 * Constructs the StoreCore base first, since it leads the base list, then hands that one object to
 * each area mixin so they work on shared state.
 */
#include "store/local_storage_service.h"

LocalStorageService::LocalStorageService(LocalDatabase& database)
    : StoreCore(database),
      SettingsStore(static_cast<StoreCore&>(*this)),
      OutboxStore(static_cast<StoreCore&>(*this)),
      InventoryStore(static_cast<StoreCore&>(*this)),
      SalesStore(static_cast<StoreCore&>(*this)),
      PurchaseStore(static_cast<StoreCore&>(*this)),
      AccessStore(static_cast<StoreCore&>(*this)),
      StaffStore(static_cast<StoreCore&>(*this)),
      OwnerDataStore(static_cast<StoreCore&>(*this)) {}
