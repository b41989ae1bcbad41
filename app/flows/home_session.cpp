#include "flows/home_session.h"

#include "access/auth_service.h"
#include "access/sign_in_service.h"
#include "async/spawn.h"
#include "flows/error_texts.h"
#include "state/app_state.h"
#include "sync/sync_service.h"

#include <QPointer>

class HomeSession::Running {
public:
  Running(HomeSession* session, bool HomeSession::*flag) : session_(session), flag_(flag) { session->*flag_ = true; }
  ~Running() {
    if (session_) session_->*flag_ = false;
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

private:
  QPointer<HomeSession> session_;
  bool HomeSession::*flag_;
};

HomeSession::HomeSession(Services services, std::function<void()> forgetOpenPages, QObject* parent)
    : QObject(parent), s_(services), forgetOpenPages_(std::move(forgetOpenPages)) {}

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
    setLoginError(SessionTexts::kEnterEmailAndPassword);
    co_return false;
  }
  if (isLoggingIn_) co_return false;
  QPointer<HomeSession> self(this);
  std::optional<QString> failure;
  {
    const Running running(this, &HomeSession::isLoggingIn_);
    setLoginError(std::nullopt);
    try {
      co_await s_.signIn.signInWithEmailAndPassword(email, password);
    } catch (const std::exception& error) {
      failure = signInErrorText(error);
    }
  }
  if (!self) co_return !failure;
  if (failure) {
    setLoginError(failure);
  } else {
    emit changed();
  }
  co_return !failure;
}

Task<> HomeSession::handleUseOffline() {
  // A second press while the first runs would start a second guest session.
  if (isStartingOffline_) co_return;
  QPointer<HomeSession> self(this);
  bool started = false;
  {
    const Running running(this, &HomeSession::isStartingOffline_);
    try {
      co_await s_.state.enableOfflineMode();
      started = true;
    } catch (const std::exception&) {
    }
  }
  if (!self) co_return;
  if (started) loginRequired_ = false;
  setLoginError(started ? std::nullopt : std::optional<QString>(SessionTexts::kUnableToStartOffline));
}

Task<> HomeSession::handleLogout() {
  QPointer<HomeSession> self(this);
  // Kept beside the wait: the pages are forgotten even when the session went meanwhile.
  const std::function<void()> forgetOpenPages = forgetOpenPages_;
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
    if (self) emit notice(SessionTexts::kLogoutFailed + *failure, NoticeTone::plain, std::chrono::seconds(4));
    co_return;
  }
  if (forgetOpenPages) forgetOpenPages();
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
  QPointer<HomeSession> self(this);
  SyncResult synced;
  {
    const Running running(this, &HomeSession::isRefreshing_);
    // Starting the next sync is the user's sign of having seen what the last one refused.
    unseenRefusals_.reset();
    emit changed();
    synced = co_await s_.sync.syncAndReport(*owner);
  }
  if (!self) co_return;
  // Refused changes are no success: they stay on this device, unsent, and the sync control
  // names them until the user syncs again.
  const QString refusals = synced.refusalSummary();
  if (!refusals.isEmpty()) unseenRefusals_ = refusals;
  emit changed();
  if (synced.succeeded()) {
    emit notice(SessionTexts::kSynced, NoticeTone::success, std::chrono::seconds(2));
  } else if (!refusals.isEmpty()) {
    emit notice(refusals, NoticeTone::failure, std::chrono::seconds(8));
  } else {
    emit notice(SessionTexts::kSyncFailed, NoticeTone::failure, std::chrono::seconds(2));
  }
}
