#pragma once

// The application's main screen: the app bar with the session actions, the welcome banner and
// the quick actions, and, until the user has chosen how to work, the login overlay above it all
// (cloud account, offline app, staff code). HomeSession holds its state and operations,
// ModuleNavigation opens the module pages.

#include "ui/kit/page.h"
#include "ui/shell/home_session.h"
#include "ui/shell/shell_context.h"

#include <optional>

class HomeAppBar;
class LoginCard;
class ModuleNavigation;
class QuickActionsGrid;
class WelcomeBanner;

class HomePage : public Page {
  Q_OBJECT

public:
  // `updatedTo`: the version the application was just updated to (from the splash screen).
  HomePage(ShellContext& context, std::optional<QString> updatedTo, QWidget* parent = nullptr);

  HomeSession& session() { return *session_; }
  ModuleNavigation& navigation() { return *navigation_; }
  // Rebuilds the page from its state and the business state.
  void refresh();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QWidget* buildBody();
  void placeLoginOverlay();
  void showNotice(const QString& text, HomeSession::NoticeTone tone, std::chrono::milliseconds duration);
  Task<> login();
  Task<> confirmLogout();
  Task<> showNewAccount();
  void openStaffSignIn();
  QString signedInName() const;

  ShellContext& c_;
  std::optional<QString> updatedTo_;
  HomeSession* session_;
  ModuleNavigation* navigation_;
  HomeAppBar* appBar_;
  WelcomeBanner* banner_;
  QuickActionsGrid* grid_;
  QWidget* loginOverlay_;
  LoginCard* loginCard_;
  bool firstFrameShown_ = false;
};
