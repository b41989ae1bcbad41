#pragma once

// The application's services, built once by the composition root (app_entry.cpp) and handed
// down through constructors. Nothing here is reachable through a global: a screen or service
// receives what it uses. The object is parented to the main window, so every service lives exactly
// as long as the window and goes before the Qt application does.

#include "access/auth_service.h"
#include "access/access_functions.h"
#include "access/device_slot_realtime_service.h"
#include "access/device_slot_service.h"
#include "access/permission_realtime_service.h"
#include "access/staff_role_service.h"
#include "access/user_administration.h"
#include "access/user_onboarding_service.h"
#include "access/credential_claim.h"
#include "access/permission_service.h"
#include "access/session_peers.h"
#include "access/sign_in_service.h"
#include "access/staff_credentials_service.h"
#include "access/user_devices.h"
#include "access/stored_staff_session.h"
#include "base/env_service.h"
#include "platform/protected_secrets.h"
#include "domain/stock_batch_service.h"
#include "remote/backend_client.h"
#include "remote/host_name.h"
#include "store/data_folder_lock.h"
#include "store/device_identity_service.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "session_bridge.h"
#include "state/app_lock_store.h"
#include "state/app_state.h"
#include "state/cloud_settings.h"
#include "state/reset_all_data.h"
#include "sync/access_table_calls.h"
#include "sync/business_mutation_engine.h"
#include "sync/cloud_reset.h"
#include "sync/cloud_sync_reset_steps.h"
#include "sync/credential_publisher_backend.h"
#include "sync/settings_exchange.h"
#include "sync/sync_fence.h"
#include "sync/sync_service.h"
#include "sync/table_gateway.h"
#include "flows/jameel_font_service.h"
#include "flows/stamp_saver.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class AppServices : public QObject {
  Q_OBJECT

public:
  // Where the services keep their data and which backend they talk to. The application's
  // settings come from the build (defaults()); tests name their own folder and backend.
  struct Settings {
    QString dataFolder;
    QUrl backendUrl;
    QString backendAnonKey;

    static Settings defaults();
  };

  AppServices(const Settings& settings, QObject* parent);

  // Held while the services live, so that no second application opens the same data folder.
  std::unique_ptr<DataFolderLock> dataFolderLock;

  // Members in dependency order: each is built from those above it and destroyed before them.
  EnvService env;
  LocalDatabase database;
  LocalStorageService store;
  DeviceIdentityService deviceIdentity{store, fullyQualifiedHostName};
  StockBatchService stockBatches;
  BackendClient backend;
  TableGateway tables{backend};
  AuthService auth;
  PermissionService permissions{store, auth};
  DeviceSlotService deviceSlots{backend, deviceIdentity, auth};
  DeviceSlotRealtimeService deviceSlotRealtime{backend, deviceIdentity, deviceSlots};
  DeviceSlotHeartbeat slotHeartbeat{deviceSlots};
  SessionBridge session{auth, permissions, deviceSlots};
  ConnectedSessionPeers sessionPeers{{.onboarding = onboarding,
                                      .permissionRealtime = permissionRealtime,
                                      .deviceSlots = deviceSlots,
                                      .deviceSlotRealtime = deviceSlotRealtime}};
  ProtectedSecrets secrets{database.folder()};
  StoredStaffSession staffSession{store, secrets};
  SignInService signIn{{.auth = auth,
                        .client = backend.auth(),
                        .store = store,
                        .permissions = permissions,
                        .staffSession = staffSession,
                        .peers = sessionPeers}};
  BackendCredentialPublisher credentialPublisher{backend, tables};
  StaffCredentialsService credentials{store, secrets, credentialPublisher};
  CredentialClaim credentialClaim{backend, store};
  // The app lock's settings and wrong attempts in the business state; it loads the lock settings
  // of every newly bound scope. Uses the state only after the state is built.
  AppLockStore appLockStore{state, session, cloudSettings};
  SignInOwnerReauthentication ownerReauthentication{signIn};
  // Shared by the sync and the reset of all data: a reset raises it before it wipes.
  SyncFence syncFence;
  CloudReset cloudReset{backend, auth};
  CloudOwnedDataProbe ownedData{cloudReset};
  SettingsExchange settingsExchange{backend, auth};
  CloudSyncResetSteps syncResetSteps{store, cloudReset};
  // Reads the state only when a settings writer pushes or a sync exchanges settings, after the
  // state is built.
  CloudSettings cloudSettings{state, session, settingsExchange};
  AppStateSyncHooks syncStateHooks{state};
  SyncService sync{{.store = store,
                    .backend = backend,
                    .tables = tables,
                    .auth = auth,
                    .permissions = permissions,
                    .session = session,
                    .fence = syncFence,
                    .state = syncStateHooks,
                    .reset = syncResetSteps,
                    .settings = cloudSettings,
                    .heartbeat = &slotHeartbeat,
                    .staffSessionEnded = [this](const QString& reason) { endStaffSession(reason); }}};
  SyncServiceActivity syncActivity{sync, backend.url().host()};
  BusinessMutationEngine engine{store, deviceIdentity, session, sync};
  AppState state{{.store = store,
                  .engine = engine,
                  .session = session,
                  .sync = sync,
                  .ownedData = ownedData,
                  .scopeSettings = appLockStore,
                  .settingsPush = cloudSettings}};
  AppLockController appLock{{.storage = appLockStore, .auth = auth, .reauthentication = ownerReauthentication}};
  ResetAllData resetAllData{{.state = state,
                             .session = session,
                             .cloud = cloudReset,
                             .syncActivity = syncActivity,
                             .fence = syncFence,
                             .writes = engine.queue()}};
  PermissionRealtimeService permissionRealtime{backend, permissionRealtimeActions()};
  AccessTableCalls accessTables{backend, tables};
  AccessFunctions accessFunctions{backend};
  UserOnboardingService onboarding{{.store = store,
                                    .tables = accessTables,
                                    .functions = accessFunctions,
                                    .offlineMode = [this] { return permissions.isGuestOffline(); },
                                    .startSync = [this](const QString& ownerUid) { sync.requestSync(ownerUid); }}};
  StaffRoleService staffRoles{store, accessTables, accessFunctions};
  UserAdministration userAdministration{{.store = store,
                                         .permissions = permissions,
                                         .auth = auth,
                                         .functions = accessFunctions,
                                         .startSync = [this](const QString& ownerUid) { sync.requestSync(ownerUid); }}};
  // The owner's device rows, read on the devices page.
  UserDevices userDevices{backend};
  // The Urdu font, cached in the data folder and downloaded from the backend's public storage.
  JameelFontService fonts;
  // The receipt stamp: kept on this device, uploaded to the backend's storage.
  StampSaver stamps{state, backend.storage()};

private:
  PermissionRealtimeActions permissionRealtimeActions();
  // The backend ended the staff session (reason as it answered): signed out, books unbound, so
  // that no write is taken after it.
  void endStaffSession(const QString& reason);
  // The sign-out of a session whose own access row the owner changed; a staff session the
  // backend ended is already being signed out by the sync that learnt it, with its reason.
  Task<> signOutChangedSession();
};
