#pragma once

// The settings page: one scrolling column of cards with the business's settings as the business
// state holds them. Top to bottom: connecting the guest's offline data to a cloud account (guest
// offline mode only), the business name, the app lock, the receipt stamp, tax, fonts, the sales
// options, the entry to access control for a session that may manage users, resetting all data
// (not for staff) and logging out. Each value is changed only through the
// state's operations, and only with the right to edit settings (always in guest offline mode);
// without it the values show read-only. The rights follow the session's permissions as they
// change. Leaving the page asks for a synchronisation shortly after.

#include "ui/kit/page.h"
#include "ui/kit/page_services.h"

#include <functional>

class AboutResetSection;
class AppLockController;
class AppLockSection;
class AppLockStore;
class AppNameSection;
class CloudConnectSection;
class DangerZoneSection;
class FontSection;
class JameelFontService;
class QVBoxLayout;
class ResetAllData;
class SignInService;
class PageTitleBar;
class SalesOptionsSection;
class SettingsCard;
class TaxSection;
class QPushButton;

// What the settings page works with beyond a business page's services; every member must outlive
// the page.
struct SettingsServices {
  AppLockStore& appLockStore;
  AppLockController& appLock;
  JameelFontService& fonts;
  ResetAllData& reset;
  SignInService& signIn;
};

class SettingsPage : public Page {
  Q_OBJECT

public:
  SettingsPage(PageServices services, SettingsServices settings, QWidget* parent = nullptr);

  // Leaving by the system's Back: a synchronisation follows shortly, as after the back button.
  Task<bool> maybeLeave() override;

  // Puts the receipt stamp card (its own area's, made by the shell) in its place, between the app
  // lock and tax; `followEditRight` is told whether the session may change settings, now and at
  // each change of the rights.
  void addStampSection(SettingsCard* section, std::function<void(bool changeable)> followEditRight);

  // Asks whether to log out, as the Log Out button does.
  Task<> confirmLogout();

  bool canEdit() const { return canEdit_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  // Guest offline mode only; null otherwise.
  CloudConnectSection* cloudConnect() const { return cloudConnect_; }
  AppNameSection* appName() const { return appName_; }
  AppLockSection* appLock() const { return appLock_; }
  TaxSection* tax() const { return tax_; }
  FontSection* fonts() const { return fonts_; }
  SalesOptionsSection* salesOptions() const { return salesOptions_; }
  SettingsCard* stamp() const { return stamp_; }
  SettingsCard* accessControl() const { return accessControl_; }
  DangerZoneSection* dangerZone() const { return dangerZone_; }
  AboutResetSection* aboutReset() const { return aboutReset_; }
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
  SettingsServices settings_;
  bool canEdit_ = false;
  PageTitleBar* titleBar_;
  CloudConnectSection* cloudConnect_ = nullptr;
  AppNameSection* appName_;
  AppLockSection* appLock_;
  QVBoxLayout* stampSpot_;
  TaxSection* tax_;
  FontSection* fonts_;
  SalesOptionsSection* salesOptions_;
  SettingsCard* stamp_ = nullptr;
  std::function<void(bool)> stampFollowsEditRight_;
  SettingsCard* accessControl_;
  DangerZoneSection* dangerZone_;
  AboutResetSection* aboutReset_;
  QPushButton* logOut_;
};
