/*
 * Holds the session as plain members and announces users on two paths: the value notifier at once,
 * the subscribed listeners later through the event loop. Both session starts set the staff members
 * before they publish, so whoever is notified already reads the matching isQRUser and
 * syncOwnerUid.
 */
#include "access/auth_service.h"

#include <QMetaObject>

void AuthService::onAuthStateChange(QObject* context, AuthStateListener listener) {
  subscribers_.push_back({context, std::move(listener)});
}

bool AuthService::isQRUser() const {
  if (isQrSession_) return true;
  const AuthUserPtr& user = currentUser();
  return user && isStaffEmail(user->email);
}

// A user with a staff e-mail but no bound session also takes the first branch: the answer is then
// whatever qrOwnerUid_ holds, possibly none, and not the user's own uid.
std::optional<QString> AuthService::syncOwnerUid() const {
  if (isQRUser()) return qrOwnerUid_;
  if (const AuthUserPtr& user = currentUser()) return user->uid;
  return std::nullopt;
}

void AuthService::startOwnerSession(const AuthUser& user) {
  isQrSession_ = false;
  publishUser(std::make_shared<const AuthUser>(user));
}

void AuthService::startStaffSession(const AuthUser& user, const StaffSession& session) {
  isQrSession_ = true;
  qrOwnerUid_ = session.ownerUid;
  qrToken_ = session.token;
  tokenUserId_ = session.tokenUserId;
  publishUser(std::make_shared<const AuthUser>(user));
}

void AuthService::clearStaffSession() {
  isQrSession_ = false;
  qrOwnerUid_.reset();
  qrToken_.reset();
  tokenUserId_.reset();
}

void AuthService::publishUser(AuthUserPtr user) {
  currentUser_.setValue(user);
  // Entries whose context was destroyed go first, so the loop hands invokeMethod live objects
  // only.
  std::erase_if(subscribers_, [](const Subscriber& s) { return s.context.isNull(); });
  for (const Subscriber& subscriber : subscribers_) {
    // Queued on the subscriber's context: delivered after this step, dropped when the context
    // goes first.
    QMetaObject::invokeMethod(
        subscriber.context, [listener = subscriber.listener, user] { listener(user); }, Qt::QueuedConnection);
  }
}

QString AuthService::syntheticStaffEmail(const QString& userId) {
  return userId + QLatin1Char('@') + kStaffEmailDomain;
}

bool AuthService::isStaffEmail(const QString& email) {
  return email.endsWith(QLatin1Char('@') + kStaffEmailDomain, Qt::CaseSensitive);
}
