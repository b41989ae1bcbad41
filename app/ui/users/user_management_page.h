#pragma once

// The owner's list of the account's users as painted cards (UserCards), ordered by display name:
// each user's role, active flag and permission version, with the role, overrides and status
// actions. "INVITE USER" opens the credential generator when the application has it and the
// session may manage users; Refresh (F5) reads the list again. The list shows what the store held
// at the last read: it is read on opening, on Refresh, after each change and when a user's
// overrides page closes.
//
// Every change goes through the user administration, one at a time (runBusy); refusals and
// failures are shown on red, successes on green.

#include "access/user_administration.h"
#include "ui/kit/page.h"
#include "ui/kit/record_list_model.h"
#include "ui/users/user_cards.h"
#include "ui/users/users_page_services.h"

class PageTitleBar;
class QPushButton;
class RecordListPanel;

class UserManagementPage : public Page {
  Q_OBJECT

public:
  explicit UserManagementPage(UsersPageServices services, QWidget* parent = nullptr);

  // Reads the users and roles again; a failed read keeps the list shown and says why.
  void reload();
  // The page's operations, as the cards run them.
  Task<> toggleStatus(QString userId);
  Task<> assignRole(QString userId);
  Task<> manageOverrides(QString userId);

  PageTitleBar* titleBar() const { return titleBar_; }
  RecordListPanel* userList() const { return list_; }
  QPushButton* inviteButton() const { return invite_; }

signals:
  void closeRequested();

private:
  using Flow = Task<> (UserManagementPage::*)(AppUser user);
  // What a change says when the backend took it, when only the local store holds it, and before
  // the error of a failure.
  struct ChangeTexts {
    QString done;
    QString localOnly;
    QString failurePrefix;
  };

  RecordListModel::Rows rows() const;
  void act(const QString& userId, const QString& action);
  void refreshControls();
  std::optional<AppUser> listedUser(const QString& userId) const;
  // Runs `flow` on the listed user, as the page's one change.
  Task<> onUser(QString userId, Flow flow);
  // Whether the session may manage users now (and change the role and status of `accessOf`, when
  // given); says why not after `failurePrefix`.
  bool mayManage(const AppUser* accessOf, const QString& failurePrefix);
  // Awaits a change, says how it went, and reads the list again after it was stored.
  Task<> runChange(Task<bool> change, ChangeTexts texts);
  Task<> toggleFlow(AppUser user);
  Task<> roleFlow(AppUser user);
  Task<> overridesFlow(AppUser user);
  void openInvite();

  UsersPageServices s_;
  const UserCardIcons icons_;
  UserAdministration::Listing listing_;
  RecordListModel* model_;
  PageTitleBar* titleBar_;
  RecordListPanel* list_;
  QPushButton* invite_;
};
