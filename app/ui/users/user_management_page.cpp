/*
 * Lists the account's users and runs the changes made to them. reload() fills listing_, the model
 * turns it into cards through rows(), and a card's action goes through act() to onUser(), which
 * runs one flow at a time under the page's busy state. A flow checks the rights, asks or opens a
 * page, and ends with a reload when something may have changed. It works on its own copy of the
 * user, and since the page can be destroyed during any wait, it checks a QPointer before touching
 * the page again.
 */
#include "ui/users/user_management_page.h"

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "access/staff_role_service.h"
#include "access/user_access_rules.h"
#include "async/spawn.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/icons.h"
#include "ui/kit/list_foot_button.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/theme_colors.h"
#include "ui/users/access_routes.h"
#include "ui/users/guarded_route.h"
#include "ui/users/role_selection_dialog.h"
#include "ui/users/user_overrides_page.h"
#include "ui/users/users_messages.h"
#include "ui/users/users_texts.h"

#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

UserManagementPage::UserManagementPage(UsersPageServices services, QWidget* parent)
    : Page(parent), s_(services), icons_(UserCardIcons::make()) {
  setObjectName(QStringLiteral("userManagementPage"));
  // Made before the list panel, which takes the model by reference.
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(UsersTexts::kUserManagement, {.back = true}, this);
  QToolButton* refresh = titleBar_->addAction(
      QStringLiteral("refreshButton"), Icons::icon(QStringLiteral("refresh"), QColor::fromRgb(theme_colors::kText), 22),
      UsersTexts::kRefresh);
  layout->addWidget(titleBar_);
  // The list has no search, so no search can leave it empty.
  list_ = new RecordListPanel(
      *model_, {.noRecords = UsersTexts::kNoUsers + QLatin1Char('\n') + UsersTexts::kNoUsersHint, .noMatch = QString()},
      this);
  list_->view()->setAccessibleName(UsersTexts::kUserManagement);
  // Lets the view measure one row for all. It holds because cardOf gives every user the same three
  // lines; a card with more lines would be cut or misplaced.
  list_->view()->setUniformItemSizes(true);
  layout->addWidget(list_, 1);
  invite_ = addListFootButton(layout, QStringLiteral("person_add"), UsersTexts::kInviteUser,
                              QStringLiteral("inviteUserButton"), this);
  new BusyOverlay(this);

  connect(titleBar_, &PageTitleBar::backClicked, this, &UserManagementPage::closeRequested);
  connect(refresh, &QToolButton::clicked, this, &UserManagementPage::reload);
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
  // The refresh key works only while the focus is on this page or inside it, so it does not reach
  // the page from elsewhere in the window.
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(refreshKey, &QShortcut::activated, this, &UserManagementPage::reload);
  connect(list_->view(), &RecordListView::actionTriggered, this, &UserManagementPage::act);
  connect(invite_, &QPushButton::clicked, this, &UserManagementPage::openInvite);
  // The cards carry the rights and the busy state: both redraw them.
  connect(this, &Page::busyChanged, this, [this] {
    refreshControls();
    model_->refresh();
  });
  s_.permissions.stateChanges().addListener(this, [this] { refreshControls(); });
  reload();
  // reload() touches only the list, so the invite button needs its own first update.
  refreshControls();
  // Focus given to the page lands in the list, ready for the keyboard.
  setFocusProxy(list_->view());
}

// If load() throws, the assignment does not happen and the users listed before stay on show beside
// the error; after a failed first load the list is empty. The model is refreshed in both cases.
void UserManagementPage::reload() {
  try {
    listing_ = s_.users.load();
  } catch (const std::exception& error) {
    UsersMessages::showError(s_.snackBars, UsersTexts::kFailedToLoad + errorText(error));
  }
  model_->refresh();
}

// The button is hidden when the right or the page behind it is missing, and only disabled while a
// change is running, so it does not jump in and out during work.
void UserManagementPage::refreshControls() {
  const bool mayInvite = s_.permissions.hasPermission(PermissionKeys::kAdminManageUsers) &&
                         s_.routes.has(AccessRoutes::kCredentialGenerator);
  invite_->setVisible(mayInvite);
  invite_->setEnabled(!isBusy());
}

// The card function keeps a copy of the listing, so its rows go on matching the ids even after
// reload() has replaced listing_. The busy flag is a copy too, which is why a change of it needs a
// model refresh to reach the cards.
RecordListModel::Rows UserManagementPage::rows() const {
  RecordListModel::Rows rows;
  const UserAdministration::Listing listing = listing_;
  for (const AppUser& user : listing.users) rows.ids.append(user.userId);
  QPointer<const UserManagementPage> self(this);
  const bool busy = isBusy();
  rows.card = [self, listing, busy](int row) {
    const AppUser& user = listing.users[row];
    // Without the page its services and icons can't be read, so the card carries only the id.
    if (!self) return RecordCard{.id = user.userId};
    const UserCardLook look{.roleName = UserAccessRules::roleNameFor(user.roleId, listing.roles),
                            .accessLock = self->s_.users.accessLockOf(user),
                            .busy = busy};
    return UserCards::cardOf(user, look, self->icons_);
  };
  return rows;
}

// Returns a copy, so the result survives a later reload; empty when the id is no longer listed.
std::optional<AppUser> UserManagementPage::listedUser(const QString& userId) const {
  for (const AppUser& user : listing_.users)
    if (user.userId == userId) return user;
  return std::nullopt;
}

// Starts the matching flow without waiting for it. An unknown action does nothing, and the busy
// check is left to onUser().
void UserManagementPage::act(const QString& userId, const QString& action) {
  if (action == UserActions::kStatus) spawn(toggleStatus(userId));
  else if (action == UserActions::kRole) spawn(assignRole(userId));
  else if (action == UserActions::kOverrides) spawn(manageOverrides(userId));
}

void UserManagementPage::openInvite() {
  // The shared busy check in onUser() does not cover this path, so it is made here.
  if (isBusy()) return;
  AccessRoutes::open(s_.routes, s_.navigator, AccessRoutes::kCredentialGenerator);
}

Task<> UserManagementPage::toggleStatus(QString userId) { return onUser(std::move(userId), &UserManagementPage::toggleFlow); }

Task<> UserManagementPage::assignRole(QString userId) { return onUser(std::move(userId), &UserManagementPage::roleFlow); }

Task<> UserManagementPage::manageOverrides(QString userId) {
  return onUser(std::move(userId), &UserManagementPage::overridesFlow);
}

// The parameters are taken by value because a coroutine outlives the call that started it, and
// references could dangle after the first wait. A user gone from the list, or a press while
// another change runs, ends quietly. The flow is a member pointer, so the lookup and the busy
// handling are written once for all three.
Task<> UserManagementPage::onUser(QString userId, Flow flow) {
  std::optional<AppUser> user = listedUser(userId);
  if (!user || isBusy()) co_return;
  co_await runBusy(this, &s_.snackBars, (this->*flow)(std::move(*user)));
}

// Checks the rights again when the action starts, as the card may have been drawn earlier. With a
// null `accessOf` only the general right counts; with a user, the lock on that account counts too.
// A refusal is shown here, so callers just stop on false.
bool UserManagementPage::mayManage(const AppUser* accessOf, const QString& failurePrefix) {
  try {
    s_.users.ensureCanManageUsers();
    if (accessOf == nullptr) return true;
    // Thrown so that a lock is reported through the same catch as a missing right.
    if (const QString lock = s_.users.accessLockOf(*accessOf); !lock.isEmpty()) throw UserAccessRefusal(lock);
  } catch (const std::exception& error) {
    UsersMessages::showFailure(s_.snackBars, failurePrefix, error);
    return false;
  }
  return true;
}

// Waits for a change and reports how it ended: a result, true or false, picks the wording and is
// followed by a reload, while an exception is shown and leaves the list as it was.
Task<> UserManagementPage::runChange(Task<bool> change, ChangeTexts texts) {
  QPointer<UserManagementPage> self(this);
  // Taken before the wait, because s_ belongs to the page: the outcome can still be shown when the
  // page has gone meanwhile.
  SnackBarHost& snackBars = s_.snackBars;
  try {
    const bool accepted = co_await std::move(change);
    UsersMessages::showOutcome(snackBars, accepted, texts.done, texts.localOnly);
  } catch (const std::exception& error) {
    UsersMessages::showFailure(snackBars, texts.failurePrefix, error);
    co_return;
  }
  if (self) reload();
}

Task<> UserManagementPage::toggleFlow(AppUser user) {
  QPointer<UserManagementPage> self(this);
  if (!mayManage(&user, UsersTexts::kFailedToUpdateUser)) co_return;
  // Fixed before the question is asked, so the change does what the dialog said. For an active
  // user it is false, giving "Deactivate User?" and a destructive DEACTIVATE button.
  const bool activate = !user.isActive;
  const QString action = activate ? QStringLiteral("activate") : QStringLiteral("deactivate");
  DialogDescription question{
      .title = StaffRoleService::capitalize(action) + QStringLiteral(" User?"),
      .text = QStringLiteral("Are you sure you want to ") + action + QLatin1Char(' ') +
              UserAccessRules::displayName(user) + QLatin1Char('?'),
      .icon = DialogIcon::Question,
      .actions = {{UsersTexts::kCancel, false},
                  {action.toUpper(), true, activate ? DialogActionRole::Primary : DialogActionRole::Destructive}}};
  const QVariant answer = co_await s_.dialogs.show(question);
  // Cancel answers false, and an empty QVariant also converts to false, so closing without an
  // answer changes nothing.
  if (!self || !answer.toBool()) co_return;
  Task<bool> change = s_.users.setActive(user.userId, activate);
  // Named: an aggregate built inside a co_await is destroyed twice by GCC 12.
  ChangeTexts texts{.done = QStringLiteral("User ") +
                            (activate ? QStringLiteral("activated") : QStringLiteral("deactivated")),
                    .localOnly = UsersTexts::kStatusLocalOnly,
                    .failurePrefix = UsersTexts::kFailedToUpdateUser};
  co_await runChange(std::move(change), std::move(texts));
}

Task<> UserManagementPage::roleFlow(AppUser user) {
  QPointer<UserManagementPage> self(this);
  if (!mayManage(&user, UsersTexts::kFailedToUpdateRole)) co_return;
  // The dialog is a child of the page and is deleted with it, hence the second QPointer. It offers
  // assignableRoles, whereas rows() looks names up in listing_.roles.
  QPointer<RoleSelectionDialog> dialog = new RoleSelectionDialog(listing_.assignableRoles, this);
  co_await s_.dialogs.show(dialog.data());
  if (!self || !dialog) co_return;
  // Copied out, because the dialog is deleted once control returns to the event loop, which can
  // happen during the wait below.
  const std::optional<Role> chosen = dialog->chosen();
  dialog->deleteLater();
  // Picking the role the user already has counts as no change, so nothing is sent or reported.
  if (!chosen || chosen->roleId == user.roleId) co_return;
  Task<bool> change = s_.users.assignRole(user.userId, chosen->roleId);
  ChangeTexts texts{.done = UsersTexts::kRoleUpdated,
                    .localOnly = UsersTexts::kRoleLocalOnly,
                    .failurePrefix = UsersTexts::kFailedToUpdateRole};
  co_await runChange(std::move(change), std::move(texts));
}

Task<> UserManagementPage::overridesFlow(AppUser user) {
  QPointer<UserManagementPage> self(this);
  // Null leaves out the account lock, in line with the card, where a lock does not disable this
  // entry.
  if (!mayManage(nullptr, UsersTexts::kFailedToUpdateUser)) co_return;
  auto* page = new UserOverridesPage(s_, std::move(user));
  co_await s_.navigator.push(guardedRoute(s_.permissions, PermissionKeys::kAdminManageUsers, page, s_.navigator));
  // Runs after the overrides page has closed. This flow does not learn whether anything was saved
  // there, so it reloads each time.
  if (self) reload();
}
