#pragma once

#include "access/auth_user.h"
#include "base/value_notifier.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Who is signed in on this device, and whether it is the owner of the account or a staff device.
//
// An owner signs in with a backend account; the account id is also the owner uid that scopes all
// data and synchronisation. A staff device has no backend account: it joins through a credential
// an owner issued and sends the session token it received with every backend call it makes.
//
// What other services ask:
//   currentUser()     the signed-in user, or null
//   isQRUser()        a staff session is bound, or the user's e-mail is on the synthetic staff
//                     domain (the backend refuses owner accounts there)
//   syncOwnerUid()    the owner whose data this session reads, writes and syncs: the staff
//                     session's owner, else the signed-in user's uid, else none
//   qrToken(), tokenUserId()  what a staff session sends to the backend's functions (none outside
//                     a staff session)
//
// The sign-in, restore and sign-out flows change the session only through startOwnerSession,
// startStaffSession, clearStaffSession and publishUser. The composition root builds the one
// service; tests build their own. UI thread only; nothing here fails.
class AuthService {
public:
  // The fixed domain of the synthetic e-mail addresses of staff users.
  static inline const QString kStaffEmailDomain = QStringLiteral("staff.merovane.invalid");

  // What a staff session sends with its backend calls.
  struct StaffSession {
    QString ownerUid;
    QString token;
    // The staff user acting on the backend; may be empty.
    QString tokenUserId;
  };

  using AuthStateListener = std::function<void(const AuthUserPtr& user)>;

  AuthService() = default;
  AuthService(const AuthService&) = delete;
  AuthService& operator=(const AuthService&) = delete;

  const AuthUserPtr& currentUser() const { return currentUser_.value(); }
  // Notifies synchronously when another user object (or null after a user) is published.
  ChangeNotifier& currentUserChanges() { return currentUser_; }
  // Calls `listener` with every published value, changed or not, after the publishing step has
  // finished (queued on the event loop), for as long as `context` lives.
  void onAuthStateChange(QObject* context, AuthStateListener listener);

  bool isQRUser() const;
  std::optional<QString> syncOwnerUid() const;

  bool isQrSession() const { return isQrSession_; }
  const std::optional<QString>& qrOwnerUid() const { return qrOwnerUid_; }
  const std::optional<QString>& qrToken() const { return qrToken_; }
  const std::optional<QString>& tokenUserId() const { return tokenUserId_; }

  // An owner signed in or was restored: not a staff session (the staff fields are left as they
  // were), then the user is published.
  void startOwnerSession(const AuthUser& user);
  // A staff session was set up or restored: the flag and the staff fields are set, then the user
  // is published.
  void startStaffSession(const AuthUser& user, const StaffSession& session);
  // Ends the staff session's part of the state: not a staff session, no staff fields.
  void clearStaffSession();
  // Publishes a new current user (null: nobody signed in).
  void publishUser(AuthUserPtr user);

  // The e-mail a staff user without one of its own is known by.
  static QString syntheticStaffEmail(const QString& userId);
  // Whether the e-mail is on the synthetic staff domain (exact, case-sensitive suffix test).
  static bool isStaffEmail(const QString& email);

private:
  struct Subscriber {
    QPointer<QObject> context;
    AuthStateListener listener;
  };

  ValueNotifier<AuthUserPtr> currentUser_;
  std::vector<Subscriber> subscribers_;
  bool isQrSession_ = false;
  std::optional<QString> qrOwnerUid_;
  std::optional<QString> qrToken_;
  std::optional<QString> tokenUserId_;
};
