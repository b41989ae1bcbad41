/*
 * Brings the application to its opening state in one awaited sequence. runStartUp readies the
 * font, store and environment, then tries the guest offline session if the setting asks for it.
 * When that is not asked for or answers false, restoreOnlineSession takes over, so a failed
 * offline start still leads to a usable path.
 */
#include "flows/start_up.h"

#include "access/app_lock_controller.h"
#include "access/auth_service.h"
#include "access/permission_realtime_service.h"
#include "access/permission_service.h"
#include "access/sign_in_service.h"
#include "async/spawn.h"
#include "base/build_info.h"
#include "base/env_service.h"
#include "flows/jameel_font_service.h"
#include "state/app_lock_store.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"
#include "sync/sync_service.h"

#include <QDebug>

namespace {

const QString kOfflineModeSetting = QStringLiteral("offline_mode");

// The four settings both branches end with.
void loadScopeSettings(StartUpServices& s) {
  s.state.settings.loadAppName();
  s.state.settings.loadFontSettings();
  s.state.settings.loadStampImage();
  s.appLockStore.loadAppLockSettings();
}

Task<> restoreOnlineSession(StartUpServices s) {
  co_await s.signIn.restoreSession();
  if (!s.auth.currentUser()) {
    try {
      s.signIn.restoreQrSession();
    } catch (const std::exception& error) {
      qDebug().noquote() << "main: restoreQrSession failed, continuing: " + QString::fromUtf8(error.what());
    }
  }
  // Asked again because either restore may have set the user. Binding comes before
  // initializeFromStorage, which loads the bound scope.
  if (const AuthUserPtr user = s.auth.currentUser()) {
    s.state.bindUser(user->uid);
    s.permissions.initializeSession(user->uid);
  }
  co_await s.state.initializeFromStorage();
  loadScopeSettings(s);
  // For staff the owner's id differs from the user's own: binding uses the user's, synchronisation
  // the owner's.
  if (const std::optional<QString> owner = s.auth.syncOwnerUid()) {
    spawn(s.sync.sync(*owner));
    spawn(s.permissionRealtime.start(*owner));
  }
}

}  // namespace

// For example, "1.4.2+37" gives "1.4.2"; a text without a plus sign comes back whole.
QString installedVersion() { return BuildInfo::versionText().section(QLatin1Char('+'), 0, 0); }

Task<> runStartUp(StartUpServices services) {
  StartUpServices& s = services;
  co_await s.fonts.loadFromCacheIfPresent();
  s.store.init();
  s.env.loadForStartup();
  const std::optional<QString> offlineSetting = s.store.loadAppSetting(kOfflineModeSetting);
  s.state.appVersion = installedVersion();

  bool offlineStarted = false;
  // A setting that was never stored is an empty optional, which equals no text, so it leads
  // online.
  if (offlineSetting == QStringLiteral("true")) {
    offlineStarted = co_await s.state.initOfflineMode();
    if (offlineStarted) loadScopeSettings(s);
  }
  if (!offlineStarted) co_await restoreOnlineSession(services);
  s.appLock.initialize();
}
