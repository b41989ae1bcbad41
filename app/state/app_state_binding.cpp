#include "state/app_state.h"

#include "async/spawn.h"
#include "base/ids.h"
#include "store/local_storage_service.h"
#include "sync/reset_following.h"
#include "sync/sync_keys.h"

namespace {

const QString kOfflineMode = QStringLiteral("offline_mode");
const QString kOfflineOwnerUid = QStringLiteral("offline_owner_uid");
const QString kOfflineUserId = QStringLiteral("offline_user_id");
const QString kLocalUid = QStringLiteral("local_uid");

QString trimmed(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

}  // namespace

void AppState::bindScope(const std::optional<QString>& scope, const std::optional<QString>& userId) {
  if (scope != scopeOwnerUid) {
    ++scopeGeneration_;
    // The numbers handed out belong to the scope left; the next load counts from the new one's.
    saleNumberCounter = 1;
    paymentNumberCounter = 1;
  }
  scopeOwnerUid = scope;
  boundUserId = userId;
  store_.setScope(scope);
}

void AppState::bindUser(const QString& userId, bool triggerSync) {
  const QString user = userId.trimmed();
  if (user.isEmpty()) return;
  const QString scope = session_.syncOwnerUid().value_or(user);
  const std::optional<QString> previousScope = scopeOwnerUid;
  const std::optional<QString> previousUser = boundUserId;

  if (offlineMode && previousScope) {
    // A guest signs in: the guest's data may move into the account once it is known to be empty.
    pendingGuestOwnerUid = *previousScope;
    spawn(connectToCloudFromOffline(*previousScope, scope, user));
    return;
  }
  offlineMode = false;
  bindScope(scope, user);
  if (previousScope != scope || previousUser != user) {
    clearAllCaches();
    spawn(reloadForUserScope());
    if (triggerSync) sync_.requestSync(scope);
  }
  if (pendingGuestOwnerUid) spawn(tryPendingGuestOfflineMerge());
}

void AppState::unbindUser() {
  bindScope(std::nullopt, std::nullopt);
  stampImageNotifier.setValue(std::nullopt);
}

Task<> AppState::reloadForUserScope() {
  // A failed reload leaves the lists to the next one.
  try {
    co_await refreshLocalState();
    settings.loadStampImage();
    co_await scopeSettings_.loadScopeSettings();
  } catch (...) {
  }
}

QString AppState::ensureOfflineGuestOwnerUid() {
  QString guest;
  for (const QString& key : {kOfflineOwnerUid, kOfflineUserId, kLocalUid}) {
    guest = trimmed(store_.loadAppSetting(key));
    if (!guest.isEmpty()) break;
  }
  if (guest.isEmpty()) guest = QStringLiteral("offline_") + newId();
  rememberOfflinePrincipal(guest, guest);
  store_.saveAppSetting(kLocalUid, guest);
  return guest;
}

void AppState::rememberOfflinePrincipal(const QString& userId, const QString& ownerUid) {
  const QString user = userId.trimmed();
  const QString owner = ownerUid.trimmed();
  if (user.isEmpty() || owner.isEmpty()) return;
  store_.saveAppSetting(kOfflineUserId, user);
  store_.saveAppSetting(kOfflineOwnerUid, owner);
}

Task<bool> AppState::initOfflineMode() {
  store_.init();
  const QString guest = ensureOfflineGuestOwnerUid();
  offlineMode = true;
  pendingGuestOwnerUid.reset();
  bindScope(guest, guest);
  session_.enterGuestSession(guest);
  store_.saveAppSetting(kOfflineMode, QStringLiteral("true"));
  co_await initializeFromStorage();
  settings.loadAppName();
  settings.loadFontSettings();
  settings.loadStampImage();
  co_await scopeSettings_.loadScopeSettings();
  co_return true;
}

Task<> AppState::enableOfflineMode() {
  store_.init();
  co_await initOfflineMode();
}

Task<> AppState::exitOfflineModeSession() {
  offlineMode = false;
  pendingGuestOwnerUid.reset();
  store_.removeAppSetting(kOfflineMode);
  session_.clearPermissions();
  clearAllCaches();
  unbindUser();
  co_return;
}

Task<> AppState::clearOfflineAuthorization() {
  offlineMode = false;
  pendingGuestOwnerUid.reset();
  store_.removeAppSetting(kOfflineMode);
  co_return;
}

Task<> AppState::connectToCloudFromOffline(QString guestScope, QString accountScope, QString userId) {
  // Errors are dropped: the pending guest id stays and the next bind or merge tries again.
  try {
    if (!guestScope.trimmed().isEmpty() && !pendingGuestOwnerUid) pendingGuestOwnerUid = guestScope.trimmed();
    // No write runs from the change of scope to the reload: one made while the backend is asked
    // about the account would land in the account's scope while the guest's books are shown.
    const WriteTurn turn = co_await engine_.queue().acquire();
    offlineMode = false;
    bindScope(accountScope, userId);
    store_.saveAppSetting(kOfflineMode, QStringLiteral("false"));
    co_await mergePendingGuestOfflineDataInTurn(accountScope);
    co_await refreshLocalStateInTurn(scopeGeneration_);
    sync_.requestSync(accountScope);
  } catch (...) {
  }
}

Task<> AppState::tryMergePendingGuestOfflineData(QString ownerUid) {
  const WriteTurn turn = co_await engine_.queue().acquire();
  co_await mergePendingGuestOfflineDataInTurn(std::move(ownerUid));
}

Task<> AppState::mergePendingGuestOfflineDataInTurn(QString ownerUid) {
  const QString guest = trimmed(pendingGuestOwnerUid);
  const QString owner = ownerUid.trimmed();
  if (guest.isEmpty() || owner.isEmpty()) co_return;
  if (guest == owner || !store_.inspectOwnedData(guest).any()) {
    pendingGuestOwnerUid.reset();
    co_return;
  }
  bool accountHoldsData = true;
  try {
    accountHoldsData = co_await ownedData_.hasAnyOwnedData(owner);
  } catch (...) {
    // Unknown: the account may hold data, so nothing moves; the pending guest id stays for a later
    // attempt.
    co_return;
  }
  if (trimmed(pendingGuestOwnerUid) != guest) co_return;  // decided elsewhere meanwhile
  if (accountHoldsData) {
    // The guest's books stay under the guest id; a later guest session shows them again.
    pendingGuestOwnerUid.reset();
    co_return;
  }
  {
    store_.transaction([&] {
      store_.reStampOwnerUid(guest, owner);
      // The account's next synchronisation starts from the beginning and pushes the moved rows:
      // every row of the account here is entered to be sent again.
      store_.removeAppSetting(sync_keys::cursor(owner));
      store_.removeAppSetting(sync_keys::changeOrderAdopted(owner));
      // The account was empty just now, so any reset made before it is behind these rows: the
      // next sync takes the account's reset marker as seen instead of following it.
      ResetFollowing(store_).forgetSeen(owner);
    });
  }
  pendingGuestOwnerUid.reset();
}

Task<> AppState::tryPendingGuestOfflineMerge() {
  const QString owner = scopeOwnerUid ? scopeOwnerUid->trimmed() : trimmed(session_.syncOwnerUid());
  if (owner.isEmpty()) co_return;
  co_await tryMergePendingGuestOfflineData(owner);
  co_await refreshLocalState();
  if (!offlineMode) sync_.requestSync(owner);
}

bool AppState::isOwnerAdminSession() const { return !session_.isStaffSession(); }

bool AppState::canAssignAgents() const { return salesAgentsNotifier.value() && !session_.isStaffSession(); }
