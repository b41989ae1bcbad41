#pragma once

// The application's main screen: the app bar with the session actions, and below it the body:
// the welcome banner, then either the normal home (the overview figures, the profit card, the
// quick actions and the recent activity) or, for a user bound to a retail row, the retail home.
// Until the user has chosen how to work, the login overlay covers it all (cloud account, offline
// app, staff code). HomeSession holds the session state and operations, ModuleNavigation opens
// the module pages. The body's parts follow the counters and permission state they show and
// update their widgets in place.

#include "ui/kit/page.h"
#include "flows/home_session.h"
#include "ui/shell/shell_context.h"

#include <optional>

class AllPermissionsGate;
class HomeAppBar;
class LoginCard;
class ModuleNavigation;
class OverviewSection;
class ProfitCard;
class QLabel;
class QScrollArea;
class QuickActionsGrid;
class RecentActivityWidget;
class RetailHome;
class StorageRoomBanner;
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
  // Scrolls the body so that the "Recent Activity" heading comes to the top (as far as it can).
  void scrollToRecent();

  OverviewSection* overview() const { return overview_; }
  ProfitCard* profitCard() const { return profit_; }
  AllPermissionsGate* profitGate() const { return profitGate_; }
  RecentActivityWidget* recentActivity() const { return recent_; }
  RetailHome* retailHome() const { return retailHome_; }
  QScrollArea* body() const { return scroll_; }
  // The retail row the signed-in user is bound to; none selects the normal home.
  const std::optional<QString>& retailCustomerId() const { return retailCustomerId_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  // Coming back in view (from a page where records were saved), the room is read again.
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QWidget* buildBody();
  QWidget* buildNormalHome(QWidget* parent);
  // Reads the retail binding once per signed-in user id; no user (logout) clears it.
  void followRetailBinding();
  void placeBodyForScreen();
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
  QScrollArea* scroll_;
  WelcomeBanner* banner_;
  StorageRoomBanner* roomBanner_;
  QWidget* normalHome_;
  OverviewSection* overview_;
  ProfitCard* profit_;
  AllPermissionsGate* profitGate_;
  QuickActionsGrid* grid_;
  QLabel* recentHeading_;
  RecentActivityWidget* recent_;
  RetailHome* retailHome_;
  std::optional<QString> retailReadFor_;
  std::optional<QString> retailCustomerId_;
  QWidget* loginOverlay_;
  LoginCard* loginCard_;
  bool firstFrameShown_ = false;
};
