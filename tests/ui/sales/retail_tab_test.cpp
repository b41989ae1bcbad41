// The sale page's Retail tab over the real business state: in single mode the walk-in sale form
// sells at once (stock and journal agree); in multi-row mode the default row, the retail rows and
// an agent whose customers unfold under it, the search rule that keeps the default row, adding a
// retail row, and opening each kind of row.

#include "common/screenshots.h"
#include "sale_form_world.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/customer_dialog.h"
#include "ui/sales/retail_cards.h"
#include "ui/sales/sale_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>

namespace {

// Drives a real sale page inside the shared sale form world, clicking tabs, switches and row
// buttons and then reading the state, the shown rows and the emitted signals. A test starts the
// owner, prepares stock or customers, and calls openPage, which fills the page, form and list
// pointers the other helpers rely on. In single mode the walk-in form does the selling; after
// turnMultiRow the same tab shows a list of retail rows instead.
class RetailTabWorld : public SaleFormWorld {
public:
  SalePage* openPage() {
    page = new SalePage({.state = services.state,
                         .permissions = services.permissions,
                         .auth = services.auth,
                         .dialogs = *presenter,
                         .snackBars = *snackBars});
    show(page, page->customerList());
    // Both are read before the tab is clicked. Read any later, they could not show whether the
    // page built the form and list without need.
    formBeforeRetail = page->walkInForm();
    retailListBeforeRetail = page->retailList();
    QTest::mouseClick(page->tabBar(), Qt::LeftButton, {},
                      page->tabBar()->tabRect(SalePage::retailTab).center());
    settle();
    readCardsFrom(page->retailList());
    // The form is read once the click has settled, and the inherited card helpers work on it. It
    // is not read again later, so it must not be used after a switch to multi-row mode has taken
    // the form away.
    form = page->walkInForm();
    return page;
  }
  void turnMultiRow() {
    QTest::mouseClick(page->multiRowSwitch(), Qt::LeftButton);
    settle();
  }
  void search(const QString& text) {
    page->titleBar()->searchField()->setText(text);
    settle();
  }
  // Searches all customers, wholesale ones included, and returns the first one not deleted with
  // exactly this name. An unknown name gives an empty id.
  QString retailId(const QString& name) const {
    for (const Customer& customer : services.state.customers)
      if (!customer.deleted && customer.name == name) return customer.customerId;
    return QString();
  }

  SalePage* page = nullptr;
  // The walk-in form and the retail list while the page still showed the Wholesale tab.
  SaleFormPage* formBeforeRetail = nullptr;
  RecordListPanel* retailListBeforeRetail = nullptr;
};

// Batches of 3 and 4 make a stock of 7. Selling 5 empties the first batch, takes 2 from the second
// and leaves 2, while the journal counts 5 sold.
TEST(RetailTab, TheWalkInFormSellsAtOnceInSingleMode) {
  RetailTabWorld world;
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {3, 4});
  world.openPage();
  EXPECT_EQ(world.formBeforeRetail, nullptr) << "the wholesale list opens without a walk-in form";
  EXPECT_EQ(world.retailListBeforeRetail, nullptr) << "nor the retail list";
  ASSERT_NE(world.form, nullptr);
  EXPECT_TRUE(world.form->isVisible());
  EXPECT_EQ(world.page->titleBar()->title(), QStringLiteral("Retail Sale"));
  EXPECT_FALSE(world.page->titleBar()->searchField()->isVisible());
  EXPECT_FALSE(world.page->addRetailButton()->isVisible());
  // No walk-in sale yet: a new one with the next free receipt number.
  EXPECT_EQ(world.page->walkInSeed().customerId, QStringLiteral("RETAIL"));
  EXPECT_GT(world.page->walkInSeed().receiptNo, 0);
  // The seed is just a proposal: opening the tab shows a receipt number but must not store a sale.
  EXPECT_TRUE(world.liveSalesOf(QStringLiteral("RETAIL")).isEmpty());

  SaleCard* card = world.firstCard();
  ASSERT_NE(card, nullptr);
  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("5"), QStringLiteral("100"));
  world.save(card);
  const QList<const Sale*> sales = world.liveSalesOf(QStringLiteral("RETAIL"));
  ASSERT_EQ(sales.size(), 1);
  EXPECT_EQ(sales.first()->customerName, QStringLiteral("Retail"));
  EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 2);
  EXPECT_EQ(world.journalSold(QStringLiteral("Sugar")), 5);
  EXPECT_EQ(world.batchRemaining(QStringLiteral("Sugar-batch-1")), 0);
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("retail_tab_single_1280x720"));
  world.window.resize(420, 800);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("retail_tab_single_420x800"));
}

// A typed but unsaved row blocks both ways out of the form.
TEST(RetailTab, TypedWalkInRowsHoldTheMultiRowSwitchAndTheBackButton) {
  RetailTabWorld world;
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {3});
  world.openPage();
  world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("1"), QStringLiteral("100"));
  world.turnMultiRow();
  EXPECT_FALSE(world.state().saleRetailMultiRowNotifier.value());
  // The very same form object must remain, since a rebuilt one would have lost the typed row.
  EXPECT_EQ(world.page->walkInForm(), world.form);
  EXPECT_EQ(world.snack(), QStringLiteral("Please save or delete unsaved sales"));
  EXPECT_FALSE(runTask(world.page->maybeLeave()));
}

// Walks one page through folding, opening, searching, adding and turning agents off. The steps
// build on each other: the agent unfolded early on is still unfolded during the searches.
TEST(RetailTab, TheMultiRowListWithAnAgentAndTwoRetailRows) {
  RetailTabWorld world;
  world.startOwner();
  world.state().settings.setSalesAgents(true);
  runTask(world.state().customerOperations.addRetailCustomer(QStringLiteral("Sana"), QStringLiteral("0333")));
  runTask(world.state().customerOperations.addRetailCustomer(QStringLiteral("Usman"), QString()));
  // The third argument names the agent, and it alone brings Bilal into the list; no step adds him
  // as a retail row.
  runTask(world.state().customerOperations.addCustomer(QStringLiteral("Kamran Stores"), QStringLiteral("0300"),
                                                       QStringLiteral("Bilal")));
  world.openPage();
  world.turnMultiRow();
  ASSERT_TRUE(world.state().saleRetailMultiRowNotifier.value());
  EXPECT_EQ(world.page->walkInForm(), nullptr);
  EXPECT_EQ(world.page->titleBar()->title(), QStringLiteral("Retail Customers"));
  EXPECT_TRUE(world.page->addRetailButton()->isVisible());
  EXPECT_EQ(world.shownNames().first(), QStringLiteral("Retail"));
  // Retail, Sana, Usman and Bilal. Kamran Stores is held back while its agent is folded.
  EXPECT_EQ(world.shownNames().size(), 4);
  const RecordCard* walkIn = world.row(QStringLiteral("Retail"));
  EXPECT_EQ(PageWorld::details(walkIn, 0), QStringLiteral("Default retail row"));
  EXPECT_EQ(PageWorld::details(walkIn, 1), QStringLiteral("No pending balance"));
  // The default row has no customer record to edit, so it offers no such button, unlike Sana
  // below.
  EXPECT_EQ(PageWorld::button(walkIn, RetailActions::kEdit), nullptr);
  const RecordCard* sana = world.row(QStringLiteral("Sana"));
  EXPECT_EQ(PageWorld::details(sana, 0), QStringLiteral("Phone: 0333"));
  EXPECT_NE(PageWorld::button(sana, RetailActions::kEdit), nullptr);
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("Usman")), 0), QStringLiteral("No phone"));
  const RecordCard* agent = world.row(QStringLiteral("Bilal"));
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(PageWorld::details(agent, 0), QStringLiteral("Agent"));
  EXPECT_EQ(PageWorld::details(agent, 2), QStringLiteral("1 customer brought"));
  EXPECT_EQ(PageWorld::button(agent, RetailActions::kFold)->tip, QStringLiteral("Show customers"));

  // Unfolded, the agent's customer shows under it and opens its wholesale sales.
  world.click(QStringLiteral("Bilal"), RetailActions::kFold);
  world.settle();
  EXPECT_EQ(world.shownNames().size(), 5);
  EXPECT_EQ(world.shownNames().indexOf(QStringLiteral("Kamran Stores")),
            world.shownNames().indexOf(QStringLiteral("Bilal")) + 1);
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("Kamran Stores")), 0), QStringLiteral("Phone: 0300"));
  EXPECT_EQ(PageWorld::button(world.row(QStringLiteral("Bilal")), RetailActions::kFold)->tip,
            QStringLiteral("Hide customers"));
  // The spies must be in place before the clicks, as they record just what is emitted after they
  // are made. Two are needed because a brought customer opens the wholesale form and a retail row
  // the retail one.
  QSignalSpy wholesale(world.page, &SalePage::saleFormRequested);
  QSignalSpy retail(world.page, &SalePage::retailFormRequested);
  world.click(QStringLiteral("Kamran Stores"), RetailActions::kOpen);
  ASSERT_EQ(wholesale.size(), 1);
  EXPECT_EQ(wholesale.first().first().value<Sale>().customerId, world.retailId(QStringLiteral("Kamran Stores")));
  world.click(QStringLiteral("Sana"), RetailActions::kOpen);
  ASSERT_EQ(retail.size(), 1);
  const Sale seed = retail.first().first().value<Sale>();
  EXPECT_EQ(seed.customerId, world.retailId(QStringLiteral("Sana")));
  EXPECT_EQ(seed.customerName, QStringLiteral("Sana"));
  world.click(QStringLiteral("Retail"), RetailActions::kOpen);
  // The count goes on from Sana's click, so the second signal belongs to the default row.
  ASSERT_EQ(retail.size(), 2);
  EXPECT_EQ(retail.last().first().value<Sale>().customerId, QStringLiteral("RETAIL"));
  world.window.resize(1280, 720);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("retail_tab_multi_row_1280x720"));
  world.window.resize(420, 800);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("retail_tab_multi_row_420x800"));
  world.window.resize(1280, 720);
  world.settle();

  // The search keeps the default row for any part of the word "retail".
  struct Case {
    QString query;
    QStringList shown;
  };
  // "r" occurs in "Kamran Stores" too, yet only the default row is shown: a brought customer is
  // found by its agent's keys, and "Bilal" has no "r".
  for (const Case& c : {Case{QStringLiteral("tai"), {"Retail"}}, Case{QStringLiteral("san"), {"Sana"}},
                        Case{QStringLiteral("r"), {"Retail"}}, Case{QStringLiteral("u"), {"Usman"}},
                        Case{QStringLiteral("retailer"), {}}}) {
    world.search(c.query);
    EXPECT_EQ(world.shownNames(), c.shown) << c.query.toStdString();
  }
  // Relies on the last case, "retailer", having emptied the list, so it must come before the
  // search is cleared.
  EXPECT_EQ(world.page->retailList()->message(), QStringLiteral("No retail customers found"));
  world.search(QString());

  // A new retail row is listed first among the rows.
  world.dialogs.answerNext([](QDialog& dialog) {
    // The answer is queued before the button is clicked, because the dialog appears during that
    // click. A failed ASSERT in here leaves just this function, not the test.
    auto* form = qobject_cast<CustomerDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Add Retail Row"));
    // Typed with spaces around it and looked up below as "Zara", so the name must be trimmed on
    // saving.
    form->nameField()->setText(QStringLiteral(" Zara "));
    form->phoneField()->setText(QStringLiteral("0345"));
    form->saveButton()->click();
  });
  QTest::mouseClick(world.page->addRetailButton(), Qt::LeftButton);
  // The row is waited for, as the customer is added through a task that may end after the click
  // returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Zara")) != nullptr; }, 5000));
  // Place 0 stays with the default row, so 1 is the first place a new row can take.
  EXPECT_EQ(world.shownNames().indexOf(QStringLiteral("Zara")), 1);

  // With sales agents off, the agent is a plain retail row.
  world.state().settings.setSalesAgents(false);
  world.settle();
  EXPECT_EQ(world.row(QStringLiteral("Kamran Stores")), nullptr);
  EXPECT_EQ(PageWorld::button(world.row(QStringLiteral("Bilal")), RetailActions::kEdit)->tip,
            QStringLiteral("Edit retail row"));
}

}  // namespace
