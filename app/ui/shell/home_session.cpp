#include "ui/shell/home_session.h"

#include "access/auth_service.h"
#include "access/sign_in_service.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "remote/auth_exception.h"
#include "state/app_state.h"
#include "sync/sync_service.h"
#include "ui/kit/home_texts.h"
#include "ui/shell/module_routes.h"
#include "flows/error_texts.h"

#include <QPointer>

HomeSession::HomeSession(ShellServices services, ModulePageCache& pages, QObject* parent)
    : QObject(parent), s_(services), pages_(pages) {}

void HomeSession::start() {
  lastUserId_.reset();
  loginRequired_ = needsLogin(s_.auth.currentUser());
  // Each published user is handled on its own; a handler waits only for its own binding.
  s_.auth.onAuthStateChange(this, [this](const AuthUserPtr& user) {
    loginRequired_ = needsLogin(user);
    // A staff session the backend ended says why on the sign-in screen.
    loginError_ = user ? std::nullopt : s_.signIn.staffSessionEndMessage();
    emit changed();
    if (user) spawn([this, user]() -> Task<> { co_await onAuthenticated(user); });
  });
  if (AuthUserPtr user = s_.auth.currentUser()) spawn([this, user]() -> Task<> { co_await onAuthenticated(user); });
}

bool HomeSession::needsLogin(const AuthUserPtr& user) const { return !user && !s_.state.offlineMode; }

Task<> HomeSession::onAuthenticated(AuthUserPtr user) {
  if (!user || lastUserId_ == user->uid) co_return;
  // Set before any wait, so that the same user delivered twice binds once.
  lastUserId_ = user->uid;
  try {
    s_.state.bindUser(user->uid, !s_.auth.isQRUser());
  } catch (const std::exception&) {
    // A failed binding leaves the page as it is; the next sign-in binds again.
  }
  emit changed();
  co_return;
}

void HomeSession::setLoginError(std::optional<QString> message) {
  loginError_ = std::move(message);
  emit changed();
}

Task<bool> HomeSession::handleLogin(QString email, QString password) {
  // Both fields lose the white space a paste or a stray key leaves around them, so a field of
  // spaces only counts as empty.
  email = email.trimmed();
  password = password.trimmed();
  if (email.isEmpty() || password.isEmpty()) {
    setLoginError(HomeTexts::kEnterEmailAndPassword);
    co_return false;
  }
  if (isLoggingIn_) co_return false;
  isLoggingIn_ = true;
  setLoginError(std::nullopt);
  QPointer<HomeSession> self(this);
  bool signedIn = false;
  std::optional<QString> failure;
  try {
    co_await s_.signIn.signInWithEmailAndPassword(email, password);
    signedIn = true;
  } catch (const std::exception& error) {
    failure = signInErrorText(error);
  }
  if (!self) co_return signedIn;
  isLoggingIn_ = false;
  if (failure) {
    setLoginError(failure);
  } else {
    emit changed();
  }
  co_return signedIn;
}

Task<> HomeSession::handleUseOffline() {
  // A second press while the first runs would start a second guest session.
  if (isStartingOffline_) co_return;
  isStartingOffline_ = true;
  QPointer<HomeSession> self(this);
  bool started = false;
  try {
    co_await s_.state.enableOfflineMode();
    started = true;
  } catch (const std::exception&) {
  }
  if (!self) co_return;
  isStartingOffline_ = false;
  if (started) {
    loginRequired_ = false;
    setLoginError(std::nullopt);
  } else {
    setLoginError(HomeTexts::kUnableToStartOffline);
  }
}

Task<> HomeSession::handleLogout() {
  QPointer<HomeSession> self(this);
  std::optional<QString> failure;
  try {
    if (s_.state.offlineMode) {
      co_await s_.state.exitOfflineModeSession();
    } else {
      co_await s_.signIn.signOut();
      s_.state.unbindUser();
    }
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::full);
  }
  if (failure) {
    if (self) emit notice(HomeTexts::kLogoutFailed + *failure, NoticeTone::plain, std::chrono::seconds(4));
    co_return;
  }
  pages_.clear();
  if (!self) co_return;
  loginRequired_ = true;
  lastUserId_.reset();
  loginError_.reset();
  isRefreshing_ = false;
  emit changed();
}

Task<> HomeSession::onRefresh() {
  if (s_.state.offlineMode) co_return;
  const std::optional<QString> owner = s_.auth.syncOwnerUid();
  if (!owner) co_return;
  isRefreshing_ = true;
  // Starting the next sync is the user's sign of having seen what the last one refused.
  unseenRefusals_.reset();
  emit changed();
  QPointer<HomeSession> self(this);
  const SyncResult synced = co_await s_.sync.syncAndReport(*owner);
  if (!self) co_return;
  isRefreshing_ = false;
  // Refused changes are no success: they stay on this device, unsent, and the sync control
  // names them until the user syncs again.
  const QString refusals = synced.refusalSummary();
  if (!refusals.isEmpty()) unseenRefusals_ = refusals;
  emit changed();
  if (synced.succeeded()) {
    emit notice(HomeTexts::kSynced, NoticeTone::success, std::chrono::seconds(2));
  } else if (!refusals.isEmpty()) {
    emit notice(refusals, NoticeTone::failure, std::chrono::seconds(8));
  } else {
    emit notice(HomeTexts::kSyncFailed, NoticeTone::failure, std::chrono::seconds(2));
  }
}
