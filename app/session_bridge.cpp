#include "session_bridge.h"

#include "base/errors.h"
#include "state/app_state.h"

std::optional<QString> SessionBridge::staffUserId() const {
  if (!auth_.isQrSession()) return std::nullopt;
  if (auth_.tokenUserId()) return auth_.tokenUserId();
  const AuthUserPtr& user = auth_.currentUser();
  return user ? std::optional<QString>(user->uid) : std::nullopt;
}

std::optional<QString> SessionBridge::signedInUserId() const {
  const AuthUserPtr& user = auth_.currentUser();
  return user ? std::optional<QString>(user->uid) : std::nullopt;
}

Task<bool> OfflineSyncServices::hasAnyOwnedData(QString ownerUid) {
  throw StateError(QStringLiteral("The backend cannot be asked yet whether account %1 holds data").arg(ownerUid));
  co_return false;
}

Task<> AppStateSyncHooks::refreshLocalState() { return state_.refreshLocalState(); }

void AppStateSyncHooks::clearAllCaches() { state_.clearAllCaches(true); }
