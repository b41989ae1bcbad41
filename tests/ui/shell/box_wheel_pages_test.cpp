// Scrolling a page with the mouse wheel changes none of its boxes: over every page of the shell
// (home, each module and the pages a module opens: a customer's sale form, a party's purchase
// sheet), every drop-down and spin box without the focus keeps its value under a turn of the
// wheel either way and takes no focus from it.

#include "common/run_task.h"
#include "common/wheel_turns.h"
#include "state/app_state.h"
#include "ui/purchases/party_list_page.h"
#include "ui/sales/sale_page.h"
#include "ui/shell/shell_test_world.h"
#include "ui/users/access_routes.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<QWidget*> shownBoxes(QWidget* page) {
  QList<QWidget*> boxes;
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    const bool box = qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
    if (box && widget->isVisible() && widget->isEnabled()) boxes << widget;
  }
  return boxes;
}

// Turns the wheel both ways over every box of `page` that has no focus; answers how many it tried.
int turnOverEveryBox(QWidget* page, const QString& pageName) {
  int tried = 0;
  for (QWidget* box : shownBoxes(page)) {
    if (box->hasFocus()) box->clearFocus();
    const QString before = boxValue(box);
    const QString name = pageName + QStringLiteral(": ") + box->objectName() + QLatin1Char(' ') +
                         box->metaObject()->className();
    turnWheel(box, box->rect().center(), -1);
    EXPECT_EQ(boxValue(box), before) << name.toStdString() << " changed under a turn down";
    turnWheel(box, box->rect().center(), 1);
    EXPECT_EQ(boxValue(box), before) << name.toStdString() << " changed under a turn up";
    EXPECT_FALSE(box->hasFocus()) << name.toStdString() << " took the focus from the wheel";
    ++tried;
  }
  return tried;
}

TEST(BoxWheelPages, NoBoxOnAnyPageChangesUnderTheWheelWithoutFocus) {
  QTemporaryDir folder;
  ShellTestWorld::rememberOfflineSession(folder.path());
  ShellTestWorld world(folder.path());
  HomePage* home = world.start(QSize(1280, 720), {});
  ASSERT_NE(home, nullptr);
  runTask(world.services.state.customerOperations.addCustomer(QStringLiteral("Bilal Traders"), QStringLiteral("0300"),
                                                              std::nullopt));

  int tried = turnOverEveryBox(home, QStringLiteral("home"));
  Navigator& navigator = world.root->navigator();
  const QStringList keys{QStringLiteral("items"),       QStringLiteral("purchase"), QStringLiteral("sale"),
                         QStringLiteral("expense"),     QStringLiteral("ledger"),   QStringLiteral("employee"),
                         QStringLiteral("settings"),    AccessRoutes::kAccessControl, AccessRoutes::kUsers,
                         AccessRoutes::kApprovals,      AccessRoutes::kCredentials, AccessRoutes::kCredentialGenerator,
                         AccessRoutes::kDevices};
  for (const QString& key : keys) {
    const ModulePageFactory factory = world.root->routes().factory(key);
    ASSERT_TRUE(bool(factory)) << key.toStdString();
    QWidget* page = factory();
    spawn(navigator.push(page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 10000)) << key.toStdString();
    QTest::qWait(50);
    tried += turnOverEveryBox(page, key);

    // The pages a module opens over itself.
    bool opens = false;
    if (auto* sales = qobject_cast<SalePage*>(page) ? qobject_cast<SalePage*>(page) : page->findChild<SalePage*>()) {
      Sale seed = Sale::create();
      for (const Customer& customer : world.services.state.customers)
        if (customer.name == QLatin1String("Bilal Traders")) {
          seed.customerId = customer.customerId;
          seed.customerName = customer.name;
        }
      emit sales->saleFormRequested(seed);
      opens = true;
    } else if (auto* parties = qobject_cast<PartyListPage*>(page) ? qobject_cast<PartyListPage*>(page)
                                                                  : page->findChild<PartyListPage*>()) {
      emit parties->purchaseSheetRequested(
          Purchase::create(1, DateTime::now(), QStringLiteral("Noor Yarn"), QStringLiteral("party-1"), {}));
      opens = true;
    }
    if (opens) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() != page && navigator.top()->isVisible(); }, 10000))
          << key.toStdString();
      QWidget* opened = navigator.top();
      QTest::qWait(50);
      tried += turnOverEveryBox(opened, key + QStringLiteral(" (opened)"));
      navigator.pop();
      QTest::qWait(20);
    }
    navigator.pop();
    QTest::qWait(20);
  }
  // The home period picker, a settings box, the item form's category, and the sale form's and
  // purchase sheet's date, time and category boxes at the least.
  EXPECT_GE(tried, 9);
}

}  // namespace
