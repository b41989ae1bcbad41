#pragma once

#include "async/task.h"
#include "access/auth_service.h"
#include "access/stored_staff_session.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <optional>

class AuthClient;
class LocalStorageService;
class PermissionService;
class SessionPeers;

// Starts, restores and ends the sessions of AuthService.
//
//   signInWithEmailAndPassword  the owner signs in with the backend account; fails only with
//                               AuthException (a wrong e-mail or password: "invalid-credentials")
//   restoreSession              at start-up: the owner session the backend client kept
//   restoreQrSession            at start-up, when no owner was restored: the kept staff session
//   setUserForQRLogin           binds a staff session after a claim and keeps it for later runs
//   signOut                     tears the session down in a fixed order
//
// A renewed access token makes the permission service recheck the signed-in user's access.
// Every service passed in must outlive this one. UI thread only.
class SignInService {
public:
  struct Services {
    AuthService& auth;
    AuthClient& client;
    LocalStorageService& store;
    PermissionService& permissions;
    const StoredStaffSession& staffSession;
    SessionPeers& peers;
  };

  explicit SignInService(Services services);
  SignInService(const SignInService&) = delete;
  SignInService& operator=(const SignInService&) = delete;

  // The e-mail is sent trimmed, the password as typed.
  Task<AuthUser> signInWithEmailAndPassword(QString email, QString password);
  // Errors of its steps reach the caller.
  Task<> restoreSession();
  // Whether a staff session was restored; never fails.
  bool restoreQrSession();
  void setUserForQRLogin(const AuthUser& user, const QString& ownerUid, const QString& token,
                         const QString& tokenUserId);
  // Stops at the first step that fails, with that step's error.
  Task<> signOut();

  // The backend refuses the calls of a staff session that has ended (its credential revoked, the
  // session expired or unknown, its user deactivated). Given the answer of a staff session's call,
  // signs the session out when it says so; true when it did.
  Task<bool> signOutIfStaffSessionEnded(QJsonValue answer);
  static bool endsStaffSession(const QJsonValue& answer);
  // Why the backend ended the last staff session signed out here, for the sign-in screen; none
  // once anyone signs in again.
  const std::optional<QString>& staffSessionEndMessage() const { return staffSessionEndMessage_; }
  // The message for a reason that ended a staff session.
  static QString staffSessionEndMessageFor(const QString& reason);

private:
  // What a failed sign-in puts back.
  struct SessionSnapshot {
    AuthUserPtr user;
    bool isQrSession = false;
    AuthService::StaffSession staff;
  };

  Task<AuthUser> startOwnerSession(QString uid, QString email, bool bindScope);
  void startOwnerListeners(const QString& uid);
  SessionSnapshot snapshot() const;
  void putBack(const SessionSnapshot& before);

  Services s_;
  std::optional<QString> staffSessionEndMessage_;
  // Lives as long as this service: the auth-state listener is dropped with it.
  QObject listenerContext_;
};
