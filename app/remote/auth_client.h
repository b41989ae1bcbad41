#pragma once

#include "remote/auth_session.h"
#include "remote/session_store.h"

#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>
#include <optional>

// Forward declaration only: moc cannot parse the standard headers that async/task.h pulls in.
template <class T>
class Task;

class BackendTransport;

// What changed in the authentication state.
enum class AuthChangeEvent {
  InitialSession,  // the state found at start-up (a stored session, or none)
  SignedIn,
  SignedOut,
  TokenRefreshed,
};

// E-mail and password authentication of the hosted backend with one session, kept sealed
// between runs and renewed shortly before its access token expires.
//
// Failures of the authentication endpoints throw AuthApiException (with the HTTP status);
// network failures and time-outs throw BackendException.
class AuthClient : public QObject {
  Q_OBJECT

public:
  using Listener = std::function<void(AuthChangeEvent event, const std::optional<AuthSession>& session)>;

  // Loads the stored session; an expired one is renewed at once in the background.
  AuthClient(BackendTransport& transport, SessionStore store, QObject* parent = nullptr);

  // Creates an account. When the backend opens a session at once, it becomes the current one.
  Task<AuthResponse> signUp(QString email, QString password);
  // Signs in and keeps the new session (stored, listeners told SignedIn).
  Task<AuthResponse> signInWithPassword(const QString& email, const QString& password);
  // Renews the session now. A refusal of the refresh token ends the session (SignedOut) and
  // throws; a network failure keeps it and throws. Concurrent calls share one request, since a
  // refresh token can be used only once.
  Task<AuthSession> refreshSession();
  // Drops the session here first (store, listeners told SignedOut), then asks the backend to end
  // it (this session only, not the account's sessions on other devices) when one was held. Throws when the backend
  // cannot be reached; the local session is gone either way.
  Task<void> signOut();

  const std::optional<AuthSession>& currentSession() const { return session_; }
  std::optional<BackendUser> currentUser() const;

  // The bearer token for a request: the session's access token, renewed first when it expires
  // within a minute, or the anonymous key without a session.
  Task<QString> accessToken();
  // The same without waiting for a renewal (realtime joins).
  QString currentAccessToken() const;

  // Calls `listener` with the latest state (queued, so after this returns) and then with every
  // change, as long as `context` lives.
  void onAuthStateChange(QObject* context, Listener listener);

signals:
  void authStateChanged(AuthChangeEvent event);
  void refreshFinished();

private:
  Task<AuthResponse> passwordGrant(QString email, QString password);
  // The timer's renewal: a network failure tries again later while the session is held.
  Task<void> renewInBackground();
  Task<AuthSession> refreshNow();
  void adoptSession(const AuthSession& session, AuthChangeEvent event);
  void dropSession();
  void scheduleRefresh();
  void publish(AuthChangeEvent event);

  BackendTransport& transport_;
  SessionStore store_;
  std::optional<AuthSession> session_;
  AuthChangeEvent lastEvent_ = AuthChangeEvent::InitialSession;
  QTimer refreshTimer_;
  bool refreshing_ = false;
  std::exception_ptr lastRefreshError_;
};
