#pragma once

// The item page over the application's real services on a temporary data folder (no backend), in
// a window with its navigator, scripted dialogs and snack-bar host, shown offscreen. Sessions:
// the guest offline session, or the owner's or a staff user's session under the owner "owner-1"
// with the staff user's role holding the keys the test names.

#include "app_services.h"
#include "async/spawn.h"
#include "common/run_task.h"
#include "common/scripted_dialogs.h"
#include "records/app_user.h"
#include "records/role.h"
#include "records/role_permission.h"
#include "records/user_permission_override.h"
#include "state/app_state.h"
#include "ui/items/add_item_page.h"
#include "ui/kit/record_list_panel.h"
#include "ui/items/item_total_footer.h"
#include "ui/items/new_item_form.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/navigator.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/page.h"
#include "ui/kit/snack_bar_host.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class ItemPageWorld {
public:
  static inline const QString kOwner = QStringLiteral("owner-1");
  static inline const QString kStaff = QStringLiteral("staff-1");

  ItemPageWorld()
      : services(AppServices::Settings{.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()},
                 nullptr) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator(UiMotion::off(), &window);
    layout->addWidget(navigator);
    presenter = new DialogPresenter(&window, &dialogs, &window);
    snackBars = new SnackBarHost(&window);
    window.resize(1280, 720);
    window.show();
    spawn(navigator->push(new Page));
  }

  // The syncs that an owner's writes start (they fail at once without a backend) resume from the
  // event loop and must end while their service is still there.
  ~ItemPageWorld() {
    int quiet = 0;
    for (int round = 0; round < 500 && quiet < 3; ++round) {
      QTest::qWait(10);
      quiet = services.sync.isSyncing() ? 0 : quiet + 1;
    }
  }

  AppState& state() { return services.state; }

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

  AddItemPage* open() {
    page = new AddItemPage({.state = services.state,
                            .permissions = services.permissions,
                            .auth = services.auth,
                            .dialogs = *presenter,
                            .snackBars = *snackBars});
    spawn(navigator->push(page));
    QApplication::processEvents();
    return page;
  }

  // ---- Reading the page ----

  QString snack() const { return snackBars->currentText(); }
  // The cards the list shows, top to bottom; a card is only read until the list next changes.
  QList<const RecordCard*> shownCards() const {
    QList<const RecordCard*> cards;
    const RecordFilterProxy* proxy = page->list()->proxy();
    for (int row = 0; row < proxy->rowCount(); ++row) cards << RecordListModel::cardAt(proxy->index(row, 0));
    return cards;
  }
  QStringList shownNames() const {
    QStringList names;
    for (const RecordCard* card : shownCards()) names << card->title;
    return names;
  }
  const RecordCard* row(const QString& name) const {
    for (const RecordCard* card : shownCards())
      if (card->title == name) return card;
    return nullptr;
  }
  static QString details(const RecordCard* row) { return row->lines.value(0).text; }
  static QString price(const RecordCard* row) { return row->amount.text; }
  // The card's action `name` (editItem, deleteItem, reviewConfirm, reviewReject), or null when
  // the card does not offer it.
  static const CardAction* button(const RecordCard* row, const QString& name) {
    for (const CardAction& action : row->actions)
      if (action.name == name) return &action;
    return nullptr;
  }
  static QString badge(const RecordCard* row) { return row->badges.isEmpty() ? QString() : row->badges.first().text; }
  // Clicks the action `action` of the item's card with the mouse, as a user would.
  void click(const QString& name, const QString& action) {
    QApplication::processEvents();  // a list that just appeared takes its size
    const RecordCard* card = row(name);
    ASSERT_NE(card, nullptr) << name.toStdString();
    RecordListView* view = page->list()->view();
    const QModelIndex index =
        page->list()->proxy()->mapFromSource(page->model()->index(page->model()->rowOf(card->id), 0));
    view->scrollTo(index);
    int at = -1;
    for (qsizetype i = 0; i < card->actions.size(); ++i)
      if (card->actions[i].name == action) at = int(i);
    ASSERT_GE(at, 0) << action.toStdString();
    const QRect box = view->actionRect(index, at);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  }
  QString total() const { return page->footer()->totalText(); }

  const Item* heldItem(const QString& name) const {
    for (const Item& item : services.state.items)
      if (!item.deleted && item.name == name) return &item;
    return nullptr;
  }
  int liveItemCount() const {
    int count = 0;
    for (const Item& item : services.state.items) count += item.deleted ? 0 : 1;
    return count;
  }

  // The product's stock by the state's journal: stock-ins less stock-outs, each reversal undoing
  // the entry it names.
  double journalStock(const QString& product) const {
    const QList<StockMovement>& journal = services.state.stockMovements;
    const auto signOf = [](StockMovementType type) {
      return type == StockMovementType::stockIn || type == StockMovementType::adjustmentIn ? 1.0 : -1.0;
    };
    double stock = 0;
    for (const StockMovement& entry : journal) {
      if (entry.productName != product) continue;
      if (entry.type != StockMovementType::reversal) {
        stock += signOf(entry.type) * entry.quantity;
        continue;
      }
      for (const StockMovement& reversed : journal)
        if (reversed.movementId == entry.reversesMovementId) stock -= signOf(reversed.type) * entry.quantity;
    }
    return stock;
  }

  // ---- Acting through the state, as other screens or a sync would ----

  void createItem(const QString& name, double quantity, double price, const QString& category = "General") {
    Item item = Item::create(category, name, price, quantity);
    runTask(services.state.manualItems.createManualItem(item));
  }

  QTemporaryDir folder;
  AppServices services;
  ScriptedDialogs dialogs;
  QWidget window;
  Navigator* navigator = nullptr;
  DialogPresenter* presenter = nullptr;
  SnackBarHost* snackBars = nullptr;
  AddItemPage* page = nullptr;

private:
  void bind(const QString& userId) {
    services.state.bindUser(userId, false);
    runTask(services.state.refreshLocalState());
  }
};
