// The sale page over the real business state: the wholesale customer list's empty state, adding,
// editing and deleting a customer through its dialogs, opening a customer's sales and the
// remembered tab. The search, the pictures, what a user who may not sell is told on opening a
// customer, and a staff user's changes decided by the owner are the party list's too:
// contact_lists_test.cpp checks them on both.

#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/customer_dialog.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/sale_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

namespace {

const QStringList kStaffKeys{QStringLiteral("customers.view"),
                             QStringLiteral("customers.create"), QStringLiteral("customers.update"),
                             QStringLiteral("customers.delete")};

class SalePageWorld : public PageWorld {
public:
  SalePage* open() {
    page = new SalePage(businessPageServices());
    show(page, page->customerList());
    return page;
  }
  void addCustomer(const QString& name, const QString& phone = QString()) {
    runTask(services.state.customerOperations.addCustomer(name, phone, std::nullopt));
  }
  const Customer* held(const QString& name) const {
    for (const Customer& customer : services.state.customers)
      if (!customer.deleted && customer.name == name) return &customer;
    return nullptr;
  }
  // Answers the next customer dialog with these texts and presses its Save.
  void fillNextCustomerDialog(const QString& name, const QString& phone) {
    dialogs.answerNext([name, phone](QDialog& dialog) {
      auto* form = qobject_cast<CustomerDialog*>(&dialog);
      ASSERT_NE(form, nullptr);
      form->nameField()->setText(name);
      form->phoneField()->setText(phone);
      form->saveButton()->click();
    });
  }

  SalePage* page = nullptr;
};

TEST(SalePage, TheOwnerAddsEditsAndDeletesACustomer) {
  SalePageWorld world;
  world.startOwner();
  world.open();
  EXPECT_EQ(world.page->customerList()->message(), QStringLiteral("No customers yet.\nTap + button to add a customer."));
  ASSERT_TRUE(world.page->addButton()->isVisible());

  world.fillNextCustomerDialog(QStringLiteral("  Ali Traders "), QStringLiteral(" 0300 1234567 "));
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Ali Traders")) != nullptr; }, 5000));
  EXPECT_EQ(world.snack(), QStringLiteral("Customer added"));
  const RecordCard* card = world.row(QStringLiteral("Ali Traders"));
  EXPECT_EQ(PageWorld::details(card, 0), QStringLiteral("Phone: 0300 1234567"));
  EXPECT_EQ(PageWorld::details(card, 1), QStringLiteral("No pending balance"));

  // The same name again: the dialog says so and stays open with what was typed.
  world.fillNextCustomerDialog(QStringLiteral("Ali Traders"), QString());
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == QStringLiteral("Customer already exists"); }, 5000));
  CustomerDialog* open = nullptr;
  for (CustomerDialog* dialog : world.window.findChildren<CustomerDialog*>())
    if (dialog->isVisible()) open = dialog;
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->name(), QStringLiteral("Ali Traders"));
  open->reject();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 5000));

  world.dialogs.answerNext([](QDialog& dialog) {
    auto* form = qobject_cast<CustomerDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->name(), QStringLiteral("Ali Traders"));
    form->nameField()->setText(QStringLiteral("Ali & Sons"));
    form->saveButton()->click();
  });
  world.click(QStringLiteral("Ali Traders"), CustomerActions::kEdit);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Ali & Sons")) != nullptr; }, 5000));

  world.dialogs.pressNext(QStringLiteral("Delete"));
  world.click(QStringLiteral("Ali & Sons"), CustomerActions::kDelete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.shownNames().isEmpty(); }, 5000));
  EXPECT_EQ(world.dialogs.seen().back().text, QStringLiteral("Delete \"Ali & Sons\" and all its sales/payments?"));
  EXPECT_EQ(world.snack(), QStringLiteral("Customer \"Ali & Sons\" deleted"));
  EXPECT_EQ(world.held(QStringLiteral("Ali & Sons")), nullptr);
}

TEST(SalePage, OpeningACustomerStartsOnItsLatestSaleOrANewNumberedOne) {
  SalePageWorld world;
  world.startOwner();
  world.addCustomer(QStringLiteral("Ali Traders"));
  world.open();
  QSignalSpy requested(world.page, &SalePage::saleFormRequested);
  const std::int64_t next = world.state().saleOperations.nextSaleNumber() + 1;
  world.click(QStringLiteral("Ali Traders"), CustomerActions::kOpen);
  ASSERT_EQ(requested.count(), 1);
  const Sale seed = requested.first().first().value<Sale>();
  EXPECT_EQ(seed.customerId, world.held(QStringLiteral("Ali Traders"))->customerId);
  EXPECT_EQ(seed.customerName, QStringLiteral("Ali Traders"));
  EXPECT_EQ(seed.receiptNo, next);
  EXPECT_TRUE(seed.lines.isEmpty());

  // Enter on the current card opens it too.
  world.page->customerList()->view()->setFocus();
  world.page->customerList()->view()->setCurrentIndex(world.page->customerList()->proxy()->index(0, 0));
  QTest::keyClick(world.page->customerList()->view(), Qt::Key_Return);
  EXPECT_EQ(requested.count(), 2);
}

TEST(SalePage, ForAUserWhoMayNotSellTheTabIsNotRemembered) {
  SalePageWorld world;
  world.startStaff(kStaffKeys);
  world.addCustomer(QStringLiteral("Ali Traders"));
  world.open();
  world.page->chooseTab(SalePage::retailTab);
  EXPECT_EQ(world.page->currentTab(), SalePage::retailTab);
  EXPECT_FALSE(world.page->addButton()->isVisible());
  EXPECT_EQ(world.state().settings.getDefaultSaleTab(), 0);
}

TEST(SalePage, TheChosenTabIsRememberedForAUserWhoMaySell) {
  SalePageWorld world;
  world.startOwner();
  world.open();
  QTest::mouseClick(world.page->tabBar(), Qt::LeftButton, Qt::NoModifier,
                    world.page->tabBar()->tabRect(SalePage::retailTab).center());
  EXPECT_EQ(world.page->currentTab(), SalePage::retailTab);
  EXPECT_EQ(world.state().settings.getDefaultSaleTab(), 1);
  // The keys choose a tab as the mouse does: the bar, the body and the remembered tab move.
  world.page->tabBar()->setFocus();
  QTest::keyClick(world.page->tabBar(), Qt::Key_Left);
  EXPECT_EQ(world.page->currentTab(), SalePage::wholesaleTab);
  EXPECT_TRUE(world.page->customerList()->isVisible());
  EXPECT_EQ(world.state().settings.getDefaultSaleTab(), 0);
  QTest::keyClick(world.page->tabBar(), Qt::Key_Right);
  EXPECT_FALSE(world.page->customerList()->isVisible());
  EXPECT_EQ(world.state().settings.getDefaultSaleTab(), 1);
  auto* again = world.open();
  EXPECT_EQ(again->currentTab(), SalePage::retailTab);
}

}  // namespace
