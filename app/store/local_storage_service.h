#pragma once

#include "store/access_store.h"
#include "store/inventory_store.h"
#include "store/outbox_store.h"
#include "store/owner_data_store.h"
#include "store/purchase_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"
#include "store/staff_store.h"
#include "store/store_core.h"

// The application's local store, the only code that reads or writes the local database. The
// composition root builds one over its database; its operations come from one mixin per area, all
// sharing the database handle and the owner scope of StoreCore.
class LocalStorageService : public StoreCore,
                            public SettingsStore,
                            public OutboxStore,
                            public InventoryStore,
                            public SalesStore,
                            public PurchaseStore,
                            public AccessStore,
                            public StaffStore,
                            public OwnerDataStore {
public:
  // A store over `database`, which must outlive it.
  explicit LocalStorageService(LocalDatabase& database);
};
