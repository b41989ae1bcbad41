// The sale page over the real business state: opening a customer's sales and the remembered tab.
// The owner's add, edit and delete through the dialogs with the empty list, the search, the
// pictures, what a user who may not sell is told on opening a customer, and a staff user's changes
// decided by the owner are the party list's too: contact_lists_test.cpp checks them on both.

#include "common/page_world.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/sale_page.h"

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

  SalePage* page = nullptr;
};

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
