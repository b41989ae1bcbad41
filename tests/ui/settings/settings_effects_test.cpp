// Settings changed on the settings page take effect where they are used: tax turned on is added
// to a new sale's total, and selling without a purchase lets the sale form sell an item the
// inventory does not hold.

#include "ui/kit/page_title_bar.h"
#include "ui/sales/sale_form_world.h"
#include "ui/settings/sales_options_section.h"
#include "ui/settings/settings_page_world.h"
#include "ui/settings/tax_section.h"

// The settings page opens over the same world as the sale form, so what is turned on and typed
// there sits in the state that the sale is then made from. The tax is checked on the saved sale
// itself, not only on what the card shows.
TEST(SettingsEffects, TaxTurnedOnHereIsAddedToANewSalesTotal) {
  SaleFormWorld world;
  world.startOwner();
  // Stocked first because an item the inventory does not hold is refused until selling without a
  // purchase is turned on, as the next test shows.
  world.stockItem(QStringLiteral("Sugar"), {10});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  SettingsPage* settings = openSettingsPage(world);
  SettingsPageWorld::turn(settings->tax()->taxSwitch());
  SettingsPageWorld::type(settings->tax()->percentageField(), QStringLiteral("18"));
  SettingsPageWorld::type(settings->tax()->registrationField(), QStringLiteral("GST-42"));

  world.open(customer, QStringLiteral("Ali Traders"));
  SaleCard* card = world.firstCard();
  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("100"));
  world.save(card);
  const QList<const Sale*> sales = world.liveSalesOf(customer);
  ASSERT_EQ(sales.size(), 1);
  EXPECT_DOUBLE_EQ(sales.first()->taxPercentage, 18.0);
  // total() leaves the tax out: 2 x 100 = 200. totalWithTax() adds 18% of that, 36, which makes
  // 236.
  EXPECT_DOUBLE_EQ(sales.first()->total(), 200.0);
  EXPECT_DOUBLE_EQ(sales.first()->totalWithTax(), 236.0);
  EXPECT_EQ(sales.first()->taxRegistrationNumber, "GST-42");
}

TEST(SettingsEffects, SellingWithoutPurchaseTurnedOnHereLetsTheSaleFormSellAnItemNotInStock) {
  SaleFormWorld world;
  world.startOwner();
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  SaleCard* card = world.firstCard();
  world.typeRow(card, 0, QStringLiteral("Kettle"), QStringLiteral("1"), QStringLiteral("900"));
  world.save(card);
  // The refused save must leave the card and its row as typed, because the second save below uses
  // the same card without typing anything again.
  ASSERT_TRUE(world.liveSalesOf(customer).isEmpty()) << "refused while every item must be in stock";

  SettingsPage* settings = openSettingsPage(world);
  SettingsPageWorld::turn(settings->salesOptions()->independentSales());
  ASSERT_TRUE(world.state().independentSalesNotifier.value());
  world.navigator->pop();
  // The card belongs to the form under the settings page, so the test waits until that form is on
  // top again before it saves.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.navigator->top() == world.form; }, 5000));

  world.save(card);
  const QList<const Sale*> sales = world.liveSalesOf(customer);
  ASSERT_EQ(sales.size(), 1);
  EXPECT_DOUBLE_EQ(sales.first()->total(), 900.0);
}
