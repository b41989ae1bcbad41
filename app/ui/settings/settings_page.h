#pragma once

// The settings page: one scrolling column of cards with the business's settings as the business
// state holds them (the business name, tax, the sales options), the entry to access control for
// a session that may manage users, and logging out. Each value is changed only through the
// state's operations, and only with the right to edit settings (always in guest offline mode);
// without it the values show read-only. The rights follow the session's permissions as they
// change. Leaving the page asks for a synchronisation shortly after.

#include "ui/kit/page.h"
#include "ui/kit/page_services.h"

class AppNameSection;
class PageTitleBar;
class SalesOptionsSection;
class SettingsCard;
class StampSection;
class TaxSection;
class QPushButton;

class SettingsPage : public Page {
  Q_OBJECT

public:
  explicit SettingsPage(PageServices services, QWidget* parent = nullptr);

  // Leaving by the system's Back: a synchronisation follows shortly, as after the back button.
  Task<bool> maybeLeave() override;

  // Puts the receipt stamp card in its place (after the tax card), following the edit right.
  void addStampSection(StampSection* section);

  // Asks whether to log out, as the Log Out button does.
  Task<> confirmLogout();

  bool canEdit() const { return canEdit_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  AppNameSection* appName() const { return appName_; }
  TaxSection* tax() const { return tax_; }
  SalesOptionsSection* salesOptions() const { return salesOptions_; }
  StampSection* stamp() const { return stamp_; }
  SettingsCard* accessControl() const { return accessControl_; }
  QPushButton* logOutButton() const { return logOut_; }

signals:
  // The back button: the page's route should close.
  void closeRequested();
  // The access control button: the access control page should open over this one.
  void accessControlRequested();
  // The user confirmed logging out: the page's route should close with the logout result.
  void logoutConfirmed();

private:
  SettingsCard* accessControlCard();
  QPushButton* makeLogOutButton(QWidget* parent);
  void applyRights();

  PageServices s_;
  bool canEdit_ = false;
  PageTitleBar* titleBar_;
  AppNameSection* appName_;
  TaxSection* tax_;
  SalesOptionsSection* salesOptions_;
  StampSection* stamp_ = nullptr;
  SettingsCard* accessControl_;
  QPushButton* logOut_;
};
