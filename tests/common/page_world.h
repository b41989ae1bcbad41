#pragma once

// A page over the application's real services on a temporary data folder (no backend), in a
// window with its navigator, scripted dialogs and snack-bar host, shown offscreen. Sessions: the
// guest offline session, or the owner's or a staff user's session under the owner "owner-1" with
// the staff user's role holding the keys the test names. A page with a record list hands it over
// (`showList`), and the cards can then be read and their actions clicked as a user would.

#include "app_services.h"
#include "async/spawn.h"
#include "common/record_list_clicks.h"
#include "common/run_task.h"
#include "common/scripted_dialogs.h"
#include "records/app_user.h"
#include "records/role.h"
#include "records/role_permission.h"
#include "records/user_permission_override.h"
#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/snack_bar_host.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class PageWorld {
public:
  static inline const QString kOwner = QStringLiteral("owner-1");
  static inline const QString kStaff = QStringLiteral("staff-1");

  PageWorld()
      : services(AppServices::Settings{.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()},
                 nullptr) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator(UiMotion::off(), &window);
    layout->addWidget(navigator);
    presenter = new DialogPresenter(&window, &dialogs, &window);
    snackBars = new SnackBarHost(&window);
    // As in the application's window, pages end above a message.
    keepContentAboveMessages(*snackBars, *layout);
    window.resize(1280, 720);
    window.show();
    spawn(navigator->push(new Page));
  }

  // The syncs that an owner's writes start (they fail at once without a backend) resume from the
  // event loop and must end while their service is still there.
  ~PageWorld() {
    int quiet = 0;
    for (int round = 0; round < 500 && quiet < 3; ++round) {
      QTest::qWait(10);
      quiet = services.sync.isSyncing() ? 0 : quiet + 1;
    }
  }

  AppState& state() { return services.state; }
  // What a business page of this world works with.
  PageServices businessPageServices() {
    return {.state = services.state,
            .permissions = services.permissions,
            .auth = services.auth,
            .dialogs = *presenter,
            .snackBars = *snackBars};
  }

  void startGuest() { ASSERT_TRUE(runTask(services.state.initOfflineMode())); }

  void startOwner() {
    services.auth.clearStaffSession();
    services.auth.startOwnerSession({kOwner, QStringLiteral("owner@example.com")});
    services.permissions.initializeSession(kOwner);
    bind(kOwner);
  }

  // A staff user of the owner whose role holds `keys`, less the `denied` keys taken away from the
  // user.
  void startStaff(const QStringList& keys, const QStringList& denied = {}) {
    services.store.setScope(kOwner);
    services.store.init();
    Role role = Role::create(QStringLiteral("Counter"), QString(), QStringLiteral("role-1"));
    services.store.upsertRole(role);
    AppUser user = AppUser::create(kStaff, AuthService::syntheticStaffEmail(kStaff), std::nullopt, role.roleId, true);
    services.store.upsertAppUser(user);
    for (const QString& key : keys) {
      RolePermission link = RolePermission::create(QStringLiteral("perm-") + key, key, role.roleId);
      services.store.upsertRolePermission(link);
    }
    for (const QString& key : denied) {
      UserPermissionOverride denial =
          UserPermissionOverride::create(false, kOwner, QStringLiteral("perm-") + key, key, kStaff, std::nullopt);
      services.store.upsertUserOverride(denial);
    }
    services.auth.startStaffSession({kStaff, AuthService::syntheticStaffEmail(kStaff)},
                                    {kOwner, QStringLiteral("session-token"), kStaff});
    services.permissions.initializeSession(kStaff);
    bind(kStaff);
  }

  // Pushes `page` and reads its cards from `list` from now on.
  void show(QWidget* page, RecordListPanel* list) {
    readCardsFrom(list);
    spawn(navigator->push(page));
    QApplication::processEvents();
  }
  // Reads the cards from `list` from now on (a page's other list, made when its tab showed).
  void readCardsFrom(RecordListPanel* list) { list_ = list; }

  // ---- Reading the page ----

  QString snack() const { return snackBars->currentText(); }
  // The cards the list shows, top to bottom; a card is only read until the list next changes.
  QList<const RecordCard*> shownCards() const { return shownListCards(*list_); }
  QStringList shownNames() const {
    QStringList names;
    for (const RecordCard* card : shownCards()) names << card->title;
    return names;
  }
  const RecordCard* row(const QString& name) const { return shownListCard(*list_, name); }
  static QString details(const RecordCard* row, int line = 0) { return row->lines.value(line).text; }
  static QString price(const RecordCard* row) { return row->amount.text; }
  // The card's action or menu entry `name`, or null when the card does not offer it.
  static const CardAction* button(const RecordCard* row, const QString& name) {
    for (const CardAction& action : row->actions)
      if (action.name == name) return &action;
    for (const CardAction& entry : row->menu)
      if (entry.name == name) return &entry;
    return nullptr;
  }
  // The card's first badge, else the box at its foot.
  static QString badge(const RecordCard* row) {
    if (!row->badges.isEmpty()) return row->badges.first().text;
    return row->footBadge ? row->footBadge->text : QString();
  }
  // Clicks the action `action` of the named record's card with the mouse, as a user would.
  void click(const QString& name, const QString& action) { ASSERT_EQ(clickListCardAction(*list_, name, action), ""); }

  QTemporaryDir folder;
  AppServices services;
  ScriptedDialogs dialogs;
  QWidget window;
  Navigator* navigator = nullptr;
  DialogPresenter* presenter = nullptr;
  SnackBarHost* snackBars = nullptr;

private:
  void bind(const QString& userId) {
    services.state.bindUser(userId, false);
    runTask(services.state.refreshLocalState());
  }

  RecordListPanel* list_ = nullptr;
};
