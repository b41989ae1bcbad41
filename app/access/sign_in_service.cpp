/*
 * Moves the app between no user, an owner session and a staff session, keeping the auth state, the
 * permission service, the stored staff record and the peer services in step. Password sign-in and
 * restoring a kept backend session share one path for starting an owner; staff sessions are bound
 * directly with their token. A password sign-in first takes a snapshot, which is put back if a
 * later step fails. Sign-out takes the pieces down in order and withdraws the user last.
 */
#include "access/sign_in_service.h"

#include "access/permission_service.h"
#include "access/session_peers.h"
#include "async/task.h"
#include "base/errors.h"
#include "remote/auth_client.h"
#include "remote/auth_exception.h"
#include "store/local_storage_service.h"

#include <QJsonObject>
#include <QStringList>
#include <QtGlobal>

SignInService::SignInService(Services services) : s_(services) {
  // Lets the callback capture the permission service alone, so it does not touch this object.
  PermissionService& permissions = s_.permissions;
  s_.client.onAuthStateChange(&listenerContext_,
                              [&permissions](AuthChangeEvent event, const std::optional<AuthSession>&) {
                                if (event != AuthChangeEvent::TokenRefreshed) return;
                                // Keeps a failed recheck from throwing into the auth client, which
                                // calls this listener.
                                try {
                                  permissions.reloadIfChanged();
                                } catch (const std::exception& error) {
                                  qWarning("The access recheck after a token renewal failed: %s", error.what());
                                }
                              });
}

Task<AuthUser> SignInService::signInWithEmailAndPassword(QString email, QString password) {
  // Taken before the first suspension, because once startOwnerSession has run the auth state no
  // longer tells who was signed in before.
  const SessionSnapshot before = snapshot();
  std::exception_ptr failure;
  try {
    const AuthResponse response = co_await s_.client.signInWithPassword(email.trimmed(), password);
    if (!response.user) throw AuthException::signInFailed();
    co_return co_await startOwnerSession(response.user->id, response.user->email.value_or(QString()), false);
  } catch (...) {
    // C++ does not allow co_await inside a catch block, so the exception is only stored here and
    // the asynchronous clean-up follows outside.
    failure = std::current_exception();
  }
  // A sign-in that failed half-way leaves no half-bound session: whoever was signed in before is
  // signed in again, and without anyone the new backend session is dropped too.
  if (s_.auth.currentUser() != before.user) {
    // Reached only when the failure came after the current user had changed; a refused password
    // leaves that user alone and skips this.
    putBack(before);
    if (!before.user) {
      try {
        // A failure here is only logged, so that the caller still gets the error of the sign-in
        // itself.
        co_await s_.client.signOut();
      } catch (const std::exception& error) {
        qWarning("The backend session of a failed sign-in could not be ended: %s", error.what());
      }
    }
  }
  throw AuthException::fromSignInFailure(failure);
}

Task<> SignInService::restoreSession() {
  const std::optional<AuthSession> session = s_.client.currentSession();
  if (!session || session->user.id.isEmpty()) co_return;
  co_await startOwnerSession(session->user.id, session->user.email.value_or(QString()), true);
}

// Binds the user, drops the stored staff record and waits for onboarding before permissions are
// initialised, so that the default roles can exist locally by then; the listeners come last. With
// bindScope the store is also pointed at this owner, which restoreSession asks for and the
// password sign-in does not.
Task<AuthUser> SignInService::startOwnerSession(QString uid, QString email, bool bindScope) {
  const AuthUser user{.uid = uid, .email = email};
  staffSessionEndMessage_.reset();
  s_.auth.startOwnerSession(user);
  // The next start must never resume a staff session over an owner account.
  s_.staffSession.remove();
  co_await s_.peers.onboardUser(user.email, user.uid);
  if (bindScope) s_.store.setScope(user.uid);
  s_.permissions.initializeSession(user.uid);
  startOwnerListeners(user.uid);
  co_return user;
}

// The owner is both the account and the acting user of the device slot, so one uid serves for
// both. Staff sessions pass the two separately.
void SignInService::startOwnerListeners(const QString& uid) {
  s_.peers.startPermissionRealtime(uid);
  s_.peers.claimDeviceSlot(uid, uid);
  s_.peers.startDeviceSlotRealtime(uid);
}

bool SignInService::restoreQrSession() {
  try {
    const std::optional<StaffSessionRecord> record = s_.staffSession.load();
    if (!record) return false;
    // The scope is the owner's uid, not the staff user's, and it is set before the session starts,
    // so that code reacting to the new user reads the owner's data.
    s_.store.setScope(record->ownerUid);
    s_.auth.startStaffSession(
        AuthUser{.uid = record->userId, .email = record->email},
        {.ownerUid = record->ownerUid, .token = record->token, .tokenUserId = record->tokenUserId});
    s_.peers.claimDeviceSlot(record->ownerUid, record->tokenUserId);
    s_.peers.startDeviceSlotRealtime(record->tokenUserId);
    return true;
  } catch (const std::exception& error) {
    qWarning("The staff session could not be restored: %s", error.what());
    return false;
  }
}

void SignInService::setUserForQRLogin(const AuthUser& user, const QString& ownerUid, const QString& token,
                                      const QString& tokenUserId) {
  staffSessionEndMessage_.reset();
  // The session, the stored record and the device slot must all name the same acting user. For
  // user "u1" with an empty token user id, all three get "u1".
  const QString actingUser = tokenUserId.isEmpty() ? user.uid : tokenUserId;
  s_.auth.startStaffSession(user, {.ownerUid = ownerUid, .token = token, .tokenUserId = actingUser});
  try {
    s_.staffSession.save(
        {.userId = user.uid, .email = user.email, .ownerUid = ownerUid, .tokenUserId = actingUser, .token = token});
  } catch (const std::exception& error) {
    // The session stays bound for this run; it just does not resume after a restart.
    qWarning("The staff session could not be kept: %s", error.what());
  }
  s_.peers.claimDeviceSlot(ownerUid, actingUser);
  s_.peers.startDeviceSlotRealtime(actingUser);
}

// The listeners stop first, so that no realtime event arrives for a session that is being cleared.
Task<> SignInService::signOut() {
  co_await s_.peers.stopDeviceSlotRealtime();
  co_await s_.peers.releaseDeviceSlot();
  co_await s_.peers.stopPermissionRealtime();
  s_.permissions.clear();
  s_.peers.clearOfflineAuthorization();
  s_.auth.clearStaffSession();
  s_.staffSession.remove();
  // The staff session and its stored record are already removed here, so a failing backend call
  // does not let the staff session resume at the next start.
  co_await s_.client.signOut();
  s_.auth.publishUser(nullptr);
}

bool SignInService::endsStaffSession(const QJsonValue& answer) {
  static const QStringList endedReasons{QStringLiteral("invalid_token"), QStringLiteral("token_revoked"),
                                        QStringLiteral("token_expired"), QStringLiteral("user_inactive")};
  // Anything that is not an object becomes an empty one here and is refused by the isObject test.
  // {"ok": false, "reason": "token_expired"} ends the session, and so does that reason without
  // "ok"; with "ok": true, or with a reason outside the list, the session goes on.
  const QJsonObject object = answer.toObject();
  return answer.isObject() && object.value(QStringLiteral("ok")) != QJsonValue(true) &&
         endedReasons.contains(object.value(QStringLiteral("reason")).toString());
}

// Any reason other than "user_inactive" gets the access code text, so a reason added to the ended
// list needs a branch here if that wording does not fit it.
QString SignInService::staffSessionEndMessageFor(const QString& reason) {
  if (reason == QStringLiteral("user_inactive"))
    return QStringLiteral("Your account was deactivated by the admin, so you were signed out. Ask your admin for "
                          "fresh access.");
  return QStringLiteral("Your access code was revoked or has expired, so you were signed out. Ask your admin for "
                        "fresh access.");
}

Task<bool> SignInService::signOutIfStaffSessionEnded(QJsonValue answer) {
  // The session type is tested first, so an owner session is not ended by such an answer.
  if (!s_.auth.isQrSession() || !endsStaffSession(answer)) co_return false;
  // Set before the user goes, so that whoever follows the sign-out can show why.
  staffSessionEndMessage_ = staffSessionEndMessageFor(answer.toObject().value(QStringLiteral("reason")).toString());
  co_await signOut();
  co_return true;
}

SignInService::SessionSnapshot SignInService::snapshot() const {
  // Absent staff values become empty strings, which does no harm because putBack reads them only
  // when isQrSession is set.
  return {.user = s_.auth.currentUser(),
          .isQrSession = s_.auth.isQrSession(),
          .staff = {.ownerUid = s_.auth.qrOwnerUid().value_or(QString()),
                    .token = s_.auth.qrToken().value_or(QString()),
                    .tokenUserId = s_.auth.tokenUserId().value_or(QString())}};
}

void SignInService::putBack(const SessionSnapshot& before) {
  try {
    // With nobody to return to, the permissions are cleared before the missing user is published.
    if (!before.user) {
      s_.permissions.clear();
      s_.auth.publishUser(nullptr);
      return;
    }
    if (before.isQrSession) {
      s_.auth.startStaffSession(*before.user, before.staff);
      // startOwnerSession removed the stored record, so it has to be written again for the staff
      // session to resume after a restart.
      s_.staffSession.save({.userId = before.user->uid,
                            .email = before.user->email,
                            .ownerUid = before.staff.ownerUid,
                            .tokenUserId = before.staff.tokenUserId,
                            .token = before.staff.token});
    } else {
      s_.auth.startOwnerSession(*before.user);
    }
    s_.permissions.initializeSession(before.user->uid);
  } catch (const std::exception& error) {
    // The sign-in's own error is the one reported.
    qWarning("The session before a failed sign-in could not be put back: %s", error.what());
  }
}
