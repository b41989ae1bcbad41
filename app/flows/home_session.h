#pragma once

// The session the home page shows, without any widget: whether the user still has to choose how
// to work, the owner's sign-in with e-mail and password and its message, the guest offline start,
// the user last bound, the manual synchronisation with what it could not carry, and logout.
//
// Each operation is one awaitable call. While one runs it is marked as running (isLoggingIn,
// isRefreshing) until it ends, however it ends, and a second start of the sign-in or the offline
// start meanwhile does nothing. Every operation runs on the UI thread; after each wait it goes on
// only while this object lives, so a page closed meanwhile ends the step silently. Changes are
// announced through `changed`, short messages for a snack bar through `notice`.

#include "access/auth_user.h"
#include "async/task.h"
#include "flows/session_texts.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class AppState;
class AuthService;
class SignInService;
class SyncService;

class HomeSession : public QObject {
  Q_OBJECT

public:
  // Every service must outlive the session.
  struct Services {
    AppState& state;
    AuthService& auth;
    SignInService& signIn;
    SyncService& sync;
  };
  enum class NoticeTone { plain, success, failure };

  // `forgetOpenPages` runs after every logout that went through, before the session shows the
  // sign-in again, even when the session itself went meanwhile.
  HomeSession(Services services, std::function<void()> forgetOpenPages, QObject* parent = nullptr);

  // Reads the current user, follows every published user from now on, and binds the current one.
  void start();

  bool loginRequired() const { return loginRequired_; }
  bool isLoggingIn() const { return isLoggingIn_; }
  bool isRefreshing() const { return isRefreshing_; }
  const std::optional<QString>& loginError() const { return loginError_; }
  const std::optional<QString>& lastUserId() const { return lastUserId_; }
  // What the last manual sync could not carry because the backend refused it ("2 changes were
  // refused: …"), until the user starts the next one.
  const std::optional<QString>& unseenRefusals() const { return unseenRefusals_; }

  // Whether the user still has to sign in or choose the offline app.
  bool needsLogin(const AuthUserPtr& user) const;

  // Binds a newly signed-in user once: the same user delivered again does nothing.
  Task<> onAuthenticated(AuthUserPtr user);
  // Answers true when the sign-in succeeded (the page then empties its fields).
  Task<bool> handleLogin(QString email, QString password);
  Task<> handleUseOffline();
  Task<> handleLogout();
  // The manual synchronisation of the session's owner (none offline or with nobody signed in).
  Task<> onRefresh();

signals:
  void changed();
  void notice(const QString& text, HomeSession::NoticeTone tone, std::chrono::milliseconds duration);

private:
  // Marks one operation as running for as long as it lives; a session gone meanwhile is left alone.
  class Running;

  void setLoginError(std::optional<QString> message);

  Services s_;
  std::function<void()> forgetOpenPages_;
  bool loginRequired_ = false;
  bool isLoggingIn_ = false;
  bool isStartingOffline_ = false;
  bool isRefreshing_ = false;
  std::optional<QString> lastUserId_;
  std::optional<QString> loginError_;
  std::optional<QString> unseenRefusals_;
};
