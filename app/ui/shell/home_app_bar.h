#pragma once

// The home page's app bar: on the left the Recent Activity button and the Sync slot (a button, a
// spinner while a manual sync runs, nothing offline), the app name with its version chip and the Offline or TEST badge
// in the middle, the session actions on the right, and a thin progress bar below while syncing. The title follows the
// app name and the environment by itself; the rest is set by refresh().
//
// The session actions: "Pending approvals" in an owner's session, with the number of requests
// awaiting a decision as a badge (none at 0), "Settings" and "Logout". The badge follows the
// business lists, so a decision taken anywhere lowers it at once.

#include <QWidget>
#include <optional>

class AppState;
class EnvService;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QToolButton;
class BusySpinner;

class HomeAppBar : public QWidget {
  Q_OBJECT

public:
  // Both must outlive the bar. `available`: which of the pages the bar opens exist.
  struct Pages {
    bool settings = false;
    bool approvals = false;
  };
  HomeAppBar(AppState& state, EnvService& env, Pages available, QWidget* parent = nullptr);

  // `refusals`: what the last sync could not carry, shown on the sync control (none: nothing).
  void refresh(bool isRefreshing, const std::optional<QString>& refusals = std::nullopt);

signals:
  void recentActivityRequested();
  void syncRequested();
  void settingsRequested();
  void approvalsRequested();
  void logoutRequested();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // The bar's parts, start to end: Recent Activity and the sync slot, the title with its chips,
  // the page buttons; `sideWidth` keeps the title centred between the two sides.
  QWidget* buildLeading(int sideWidth);
  void addTitle(QHBoxLayout* bar);
  QWidget* buildActions(Pages available, int sideWidth);
  QWidget* buildSyncSlot(QWidget* leading);

  void refreshTitle();
  void refreshApprovals();

  AppState& state_;
  EnvService& env_;
  QLabel* name_;
  QLabel* version_;
  QLabel* badge_;
  QToolButton* sync_;
  BusySpinner* spinner_;
  QWidget* syncSlot_;
  QProgressBar* progress_;
  QToolButton* approvals_ = nullptr;
  QLabel* approvalsBadge_ = nullptr;
};
