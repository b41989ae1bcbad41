#pragma once

// The home page's session state and the operations of its login card and app bar, apart from
// the widgets that show them: whether the user still has to choose how to work, the sign-in in
// progress and its message, the user last bound, the manual synchronisation, and logout.
//
// Every operation runs on the UI thread; after each wait it goes on only while this object lives,
// so a page closed meanwhile ends the step silently. Changes are announced through `changed`,
// short messages for a snack bar through `notice`.

#include "access/auth_user.h"
#include "async/task.h"
#include "ui/shell/shell_services.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

class ModulePageCache;

class HomeSession : public QObject {
  Q_OBJECT

public:
  enum class NoticeTone { plain, success, failure };

  // `pages` is emptied by logout; both must outlive the session.
  HomeSession(ShellServices services, ModulePageCache& pages, QObject* parent = nullptr);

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
  void setLoginError(std::optional<QString> message);

  ShellServices s_;
  ModulePageCache& pages_;
  bool loginRequired_ = false;
  bool isLoggingIn_ = false;
  bool isStartingOffline_ = false;
  bool isRefreshing_ = false;
  std::optional<QString> lastUserId_;
  std::optional<QString> loginError_;
  std::optional<QString> unseenRefusals_;
};
