#pragma once

// The business state of the large shop's owner over a real store, as a save benchmark needs it:
// the shop saved into a temporary data folder, then loaded as the start-up loads it, with the
// tests' stand-ins for the session (the owner, every permission), synchronisation, backend probe
// and settings push. Header-only: the benchmarks that use it build with the tests' include folder.

#include "common/fake_session.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "large_shop/saved_shop_cache.h"
#include "state/app_state.h"
#include "store/device_identity_service.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "sync/business_mutation_engine.h"

#include <QTemporaryDir>

class LargeShopState {
public:
  explicit LargeShopState(LargeShop shop)
      : owner(shop.ownerUid),
        saved_(saveShop(folder_.path(), std::move(shop))),
        database(folder_.path()),
        store(database),
        identity(store, [] { return QStringLiteral("Till"); }),
        engine(store, identity, session, sync),
        state(AppState::Services{store, engine, session, sync, probe, scopeSettings, push}) {
    store.init();
    session.owner = owner;
    session.signedIn = owner;
    state.scopeOwnerUid = owner;
    state.boundUserId = owner;
    store.setScope(owner);
    // The one-time price backfill is not what is measured: it is marked done.
    store.saveUserSetting(owner, CustomerItemPrices::kBackfilledSetting, QStringLiteral("true"));
    runTask(state.initializeFromStorage(), 600000);
  }

private:
  static bool saveShop(const QString& folder, LargeShop shop) {
    placeSavedShop(folder, QStringLiteral("state"), [&shop](const QString& into) {
      LocalDatabase database(into);
      LocalStorageService store(database);
      store.setScope(shop.ownerUid);
      shop.saveInto(store);
      return shop.ownerUid;
    });
    return true;
  }

  QTemporaryDir folder_;

public:
  const QString owner;

private:
  bool saved_;

public:
  LocalDatabase database;
  LocalStorageService store;
  FakeSession session;
  RecordingSync sync;
  FakeOwnedDataProbe probe;
  CountingScopeSettings scopeSettings;
  CountingPush push;
  DeviceIdentityService identity;
  BusinessMutationEngine engine;
  AppState state;
};
