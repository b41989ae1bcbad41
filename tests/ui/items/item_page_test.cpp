// The item page driven through its widgets over the real business state: adding, editing and
// deleting with the list, the total and the stock journal in step; what each session may do; the
// search, the refusals and the form's keyboard and suggestion flow; the delete warning.

#include "item_page_world.h"

#include "common/screenshots.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "ui/items/delete_item_dialog.h"
#include "ui/items/edit_item_dialog.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/memory_options_list.h"
#include "ui/kit/memory_text_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

void typeInto(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
  else QTest::keyClicks(field, text);
}

class ItemPageTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(world.folder.isValid()); }

  // Fills the form and presses "Add Item"; waits for the page to finish the save.
  void addThroughForm(const QString& name, const QString& quantity, const QString& price) {
    NewItemForm* form = world.page->form();
    typeInto(form->nameField()->lineEdit(), name);
    typeInto(form->quantityField()->lineEdit(), quantity);
    typeInto(form->priceField()->lineEdit(), price);
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000));
  }

  // An owner's cash sale to the walk-in customer of `quantities` of the item, one line each.
  void sell(const QString& saleId, const QString& item, const QList<double>& quantities) {
    Sale sale = Sale::create();
    sale.saleId = saleId;
    sale.customerId = QStringLiteral("RETAIL");
    for (const double quantity : quantities) {
      SaleLine line = SaleLine::create();
      line.itemName = item;
      line.quantity = quantity;
      line.rate = 20;
      line.isSaved = true;
      line.dateTime = DateTime::now();
      sale.lines.append(line);
    }
    runTask(world.state().saleOperations.addSale(sale));
  }

  ItemPageWorld world;
};

TEST_F(ItemPageTest, AddEditAndDeleteKeepListTotalAndJournalInStep) {
  world.startGuest();
  world.open();
  EXPECT_EQ(world.page->list()->message(), "No items added yet.");
  EXPECT_EQ(world.total(), "0.00");

  addThroughForm(QStringLiteral("Cotton"), QStringLiteral("5"), QStringLiteral("10"));
  EXPECT_EQ(world.snack(), "Item saved");
  EXPECT_EQ(world.shownNames(), QStringList{"Cotton"});
  EXPECT_EQ(ItemPageWorld::details(world.row("Cotton")), "General | Stock: 5.00");
  EXPECT_EQ(world.total(), "50.00");
  EXPECT_DOUBLE_EQ(world.journalStock("Cotton"), 5);
  NewItemForm* form = world.page->form();
  EXPECT_EQ(form->name(), "");
  EXPECT_EQ(form->quantityText(), "0");
  EXPECT_EQ(form->priceText(), "0");

  // The edit dialog opens prefilled; Enter in Price saves like "Save".
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* edit = qobject_cast<EditItemDialog*>(&dialog);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->nameField()->isReadOnly());
    EXPECT_EQ(edit->quantityText(), "5.0");
    EXPECT_EQ(edit->priceText(), "10.0");
    typeInto(edit->categoryField(), QStringLiteral("Yarn"));
    QTest::keyClick(edit->categoryField(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), edit->quantityField()) << "Enter in Category goes on to Quantity";
    typeInto(edit->quantityField(), QStringLiteral("8"));
    typeInto(edit->priceField(), QStringLiteral("12"));
    QTest::keyClick(edit->priceField(), Qt::Key_Return);
  });
  world.click("Cotton", "editItem");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000));
  EXPECT_EQ(world.dialogs.seen().back().title, "Edit Item");
  EXPECT_EQ(ItemPageWorld::details(world.row("Cotton")), "Yarn | Stock: 8.00");
  EXPECT_EQ(ItemPageWorld::price(world.row("Cotton")), "12.00");
  EXPECT_EQ(world.total(), "96.00");
  EXPECT_DOUBLE_EQ(world.journalStock("Cotton"), 8);

  // Lowering the stock takes it out of the journal again.
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* edit = qobject_cast<EditItemDialog*>(&dialog);
    typeInto(edit->quantityField(), QStringLiteral("3"));
    QTest::mouseClick(edit->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
  });
  world.click("Cotton", "editItem");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000));
  EXPECT_EQ(world.total(), "36.00");
  EXPECT_DOUBLE_EQ(world.journalStock("Cotton"), 3);

  world.dialogs.answerNext(
      [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>("deleteButton"), Qt::LeftButton); });
  world.click("Cotton", "deleteItem");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000));
  EXPECT_EQ(world.dialogs.seen().back().title, "Delete Item?");
  EXPECT_EQ(world.liveItemCount(), 0);
  EXPECT_TRUE(world.shownNames().isEmpty());
  EXPECT_EQ(world.page->list()->message(), "No items added yet.");
  EXPECT_EQ(world.total(), "0.00");
  EXPECT_DOUBLE_EQ(world.journalStock("Cotton"), 0);
}

TEST_F(ItemPageTest, ARefusedSaveOrNameShowsItsMessageAndCreatesNothing) {
  world.startGuest();
  world.createItem(QStringLiteral("Cotton"), 2, 5);
  world.open();
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"a/b", "Name cannot contain \"/\""},
      {"  ", "Item name cannot be empty"},
      {"cotton", "Item \"Cotton\" already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.snackBars->closeMessage();
    addThroughForm(QString::fromUtf8(c.name), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(world.snack(), QString::fromUtf8(c.message));
    EXPECT_EQ(world.liveItemCount(), 1);
    EXPECT_EQ(world.page->form()->name(), QString::fromUtf8(c.name)) << "the form keeps what was typed";
  }
  // A negative quantity is refused by the state, with its message alone.
  addThroughForm(QStringLiteral("Silk"), QStringLiteral("-1"), QStringLiteral("1"));
  EXPECT_EQ(world.snack(), "Quantity must be greater than or equal to 0");
  EXPECT_EQ(world.liveItemCount(), 1);

  // Numbers that do not read as numbers count as 0.
  for (const char* quantity : {"abc", "nan", "inf"}) {
    SCOPED_TRACE(quantity);
    const QString name = QStringLiteral("Silk ") + QString::fromLatin1(quantity);
    addThroughForm(name, QString::fromLatin1(quantity), QStringLiteral("7.5"));
    ASSERT_NE(world.heldItem(name), nullptr);
    EXPECT_EQ(world.heldItem(name)->quantity, 0);
    EXPECT_EQ(world.heldItem(name)->price, 7.5);
    EXPECT_EQ(ItemPageWorld::details(world.row(name)), "General | Stock: No Stock");
  }
}

TEST_F(ItemPageTest, StockLinesSearchAndTheTotalOverEveryItem) {
  world.startGuest();
  world.createItem(QStringLiteral("Box"), 0.5, 10);
  world.createItem(QStringLiteral("Jar"), 2, 3, QStringLiteral("Bottle"));
  world.createItem(QStringLiteral("Cotton"), 0, 4);
  world.open();

  const RecordCard* empty = world.row("Cotton");
  EXPECT_EQ(ItemPageWorld::details(empty), "General | Stock: No Stock");
  EXPECT_EQ(empty->lines.value(0).colour, QColor(0xD3, 0x2F, 0x2F));
  EXPECT_TRUE(empty->lines.value(0).bold);
  EXPECT_EQ(ItemPageWorld::details(world.row("Box")), "General | Stock: 0.50");
  EXPECT_FALSE(world.row("Box")->lines.value(0).bold);

  QLineEdit* search = world.page->titleBar()->searchField();
  typeInto(search, QStringLiteral(" BO "));
  EXPECT_EQ(world.shownNames(), QStringList({"Box", "Jar"}));
  EXPECT_EQ(world.total(), "11.00") << "the total counts the items the search hides";
  typeInto(search, QStringLiteral("zzz"));
  EXPECT_TRUE(world.shownNames().isEmpty());
  EXPECT_EQ(world.page->list()->message(), "No items found.");

  // A change made elsewhere shows at once, under the running search, and the form keeps its text.
  typeInto(search, QStringLiteral("bo"));
  QLineEdit* name = world.page->form()->nameField()->lineEdit();
  typeInto(name, QStringLiteral("Half typed"));
  world.createItem(QStringLiteral("Bolt"), 1, 1);
  EXPECT_EQ(world.shownNames(), QStringList({"Box", "Jar", "Bolt"}));
  EXPECT_EQ(world.total(), "12.00");
  EXPECT_EQ(name->text(), "Half typed");
  EXPECT_TRUE(name->hasFocus());
  QAction* clear = world.page->titleBar()->findChild<QAction*>("clearSearch");
  ASSERT_TRUE(clear->isVisible());
  clear->trigger();
  EXPECT_EQ(search->text(), "");
  EXPECT_EQ(world.shownNames().size(), 4);
}

TEST_F(ItemPageTest, CategoriesOfferTheFixedOnesAndThoseInUseAndKeepTheChoice) {
  world.startGuest();
  world.createItem(QStringLiteral("Jar"), 1, 1, QStringLiteral("Glass"));
  world.open();
  QComboBox* category = world.page->form()->categorySelector();
  EXPECT_EQ(category->currentText(), "General");
  EXPECT_GE(category->findText("Glass"), 0);
  category->setCurrentIndex(category->findText("KG"));
  emit category->activated(category->currentIndex());
  addThroughForm(QStringLiteral("Rice"), QStringLiteral("3"), QStringLiteral("2"));
  ASSERT_NE(world.heldItem("Rice"), nullptr);
  EXPECT_EQ(world.heldItem("Rice")->category, "KG");
  EXPECT_EQ(category->currentText(), "KG") << "the category stays for the next item";
}

TEST_F(ItemPageTest, KeysMoveThroughTheFormAndARememberedNameFillsIt) {
  world.startGuest();
  // A product bought without going into stock: remembered with its category and selling rate.
  PurchaseLine line = PurchaseLine::create(QStringLiteral("l1"));
  line.product = QStringLiteral("Sugar");
  line.category = QStringLiteral("Bag");
  line.quantity = 4;
  line.price = 30;
  line.salePrice = 45;
  line.isSaved = true;
  Purchase purchase = Purchase::create(1, DateTime::now(), QStringLiteral("Party"), QStringLiteral("party-1"), {line},
                                       QStringLiteral("p1"));
  runTask(world.state().purchaseOperations.addPurchase(purchase));
  world.open();

  NewItemForm* form = world.page->form();
  MemoryTextField* name = form->nameField();
  typeInto(name->lineEdit(), QStringLiteral("sug"));
  ASSERT_TRUE(name->isPopupOpen());
  ASSERT_EQ(name->shownOptions().size(), 1);
  QTest::keyClick(name->lineEdit(), Qt::Key_Down);
  QTest::keyClick(name->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(form->name(), "Sugar");
  EXPECT_EQ(form->priceText(), "45.00");
  EXPECT_EQ(form->categorySelector()->currentText(), "Bag");
  EXPECT_TRUE(form->quantityField()->lineEdit()->hasFocus());

  typeInto(form->quantityField()->lineEdit(), QStringLiteral("2"));
  QTest::keyClick(form->quantityField()->lineEdit(), Qt::Key_Return);
  EXPECT_TRUE(form->priceField()->lineEdit()->hasFocus());
  QTest::keyClick(form->priceField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.heldItem("Sugar") != nullptr && !world.page->isBusy(); }, 10000));
  EXPECT_EQ(world.heldItem("Sugar")->category, "Bag");
  EXPECT_EQ(world.heldItem("Sugar")->price, 45);
  EXPECT_EQ(world.heldItem("Sugar")->quantity, 2);
}

TEST_F(ItemPageTest, TheDeleteWarningCountsTheSaleLinesThatGoWithTheItem) {
  world.startGuest();
  world.createItem(QStringLiteral("Cotton"), 20, 5);
  world.createItem(QStringLiteral("Silk"), 20, 5);
  world.createItem(QStringLiteral("Wool"), 20, 5);
  sell(QStringLiteral("s1"), QStringLiteral("Cotton"), {1, 2});
  sell(QStringLiteral("s2"), QStringLiteral(" cotton "), {1});
  sell(QStringLiteral("s3"), QStringLiteral("Silk"), {1});
  world.open();
  const struct {
    const char* item;
    const char* warning;  // nullptr: no warning box
  } cases[] = {{"Cotton", "3 sale lines"}, {"Silk", "1 sale line"}, {"Wool", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    QString shown = QStringLiteral("-");
    bool box = false;
    QString name;
    world.dialogs.answerNext([&](QDialog& dialog) {
      ASSERT_NE(qobject_cast<DeleteItemDialog*>(&dialog), nullptr);
      box = dialog.findChild<QWidget*>("deleteWarningBox") != nullptr;
      if (auto* lines = dialog.findChild<QLabel*>("deleteSaleLines")) shown = lines->text();
      name = dialog.findChild<QLabel*>("deleteItemName")->text();
      QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });
    world.click(QString::fromLatin1(c.item), "deleteItem");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000));
    EXPECT_EQ(name, QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.item)));
    EXPECT_EQ(box, c.warning != nullptr);
    EXPECT_EQ(shown, c.warning ? QString::fromLatin1(c.warning) : QStringLiteral("-"));
    EXPECT_EQ(world.liveItemCount(), 3) << "Cancel deletes nothing";
  }
}

// The warning counts the lines the delete removes: lines meet the item by its product key, so
// other spellings of the name count and go with it, and the sale's other lines stay.
TEST_F(ItemPageTest, TheDeleteWarningCountsWhatTheDeleteRemoves) {
  world.startGuest();
  world.createItem(QStringLiteral("Cotton Yarn"), 20, 5);
  world.createItem(QStringLiteral("Silk"), 20, 5);
  Sale mixed = Sale::create();
  mixed.saleId = QStringLiteral("s1");
  mixed.customerId = QStringLiteral("RETAIL");
  for (const char* name : {"cotton-yarn", "Silk", "Cotton  Yarn"}) {
    SaleLine line = SaleLine::create();
    line.itemName = QString::fromLatin1(name);
    line.quantity = 1;
    line.rate = 20;
    line.isSaved = true;
    line.dateTime = DateTime::now();
    mixed.lines.append(line);
  }
  runTask(world.state().saleOperations.addSale(mixed));
  sell(QStringLiteral("s2"), QStringLiteral("CottonYarn"), {2});
  world.open();
  const auto liveLines = [&](const QString& saleId) {
    QStringList names;
    for (const Sale& sale : world.state().sales)
      if (sale.saleId == saleId && !sale.deleted)
        for (const SaleLine& line : sale.lines)
          if (!line.deleted) names << line.itemName;
    return names;
  };
  ASSERT_EQ(liveLines("s1").size(), 3);
  ASSERT_EQ(liveLines("s2").size(), 1);

  QString shown;
  world.dialogs.answerNext([&](QDialog& dialog) {
    shown = dialog.findChild<QLabel*>("deleteSaleLines")->text();
    QTest::mouseClick(dialog.findChild<QPushButton*>("deleteButton"), Qt::LeftButton);
  });
  world.click("Cotton Yarn", "deleteItem");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000));
  EXPECT_EQ(shown, "3 sale lines");
  EXPECT_EQ(world.heldItem("Cotton Yarn"), nullptr);
  EXPECT_EQ(liveLines("s1"), QStringList{"Silk"}) << "the other line of the sale stays";
  EXPECT_TRUE(liveLines("s2").isEmpty()) << "a sale left without lines goes";
}

TEST_F(ItemPageTest, PurchasedItemsAndAReadOnlySessionOfferNoChange) {
  world.startGuest();
  world.createItem(QStringLiteral("Cotton"), 2, 5);
  PurchaseLine line = PurchaseLine::create(QStringLiteral("l1"));
  line.product = QStringLiteral("Rice");
  line.quantity = 5;
  line.price = 10;
  runTask(
      world.state().purchaseInventory.addOrUpdateItemFromPurchase(PurchaseRowStock::of(QStringLiteral("p1"), line)));
  world.open();
  ASSERT_NE(world.row("Rice"), nullptr);
  EXPECT_EQ(ItemPageWorld::button(world.row("Rice"), "editItem"), nullptr);
  EXPECT_EQ(ItemPageWorld::button(world.row("Rice"), "deleteItem"), nullptr);
  EXPECT_NE(ItemPageWorld::button(world.row("Cotton"), "editItem"), nullptr);
  EXPECT_NE(ItemPageWorld::button(world.row("Cotton"), "deleteItem"), nullptr);
  EXPECT_TRUE(world.page->form()->addButton()->isVisible());
}

TEST_F(ItemPageTest, ASessionWithOnlyTheModuleAccessSeesTheListAndChangesNothing) {
  world.startOwner();
  world.createItem(QStringLiteral("Cotton"), 2, 5);
  // The module's access brings its keys with it; the ones that change items are taken away.
  world.startStaff({QStringLiteral("inventory.access")},
                   {QStringLiteral("inventory.update"), QStringLiteral("inventory.adjust")});
  ASSERT_TRUE(world.services.permissions.hasPermission(QStringLiteral("inventory.access")));
  ASSERT_FALSE(world.services.permissions.hasPermission(QStringLiteral("inventory.update")));
  world.open();
  ASSERT_EQ(world.shownNames(), QStringList{"Cotton"});
  EXPECT_EQ(world.total(), "10.00");
  NewItemForm* form = world.page->form();
  EXPECT_FALSE(form->addButton()->isVisible());
  EXPECT_TRUE(form->nameField()->lineEdit()->isReadOnly());
  EXPECT_TRUE(form->quantityField()->lineEdit()->isReadOnly());
  EXPECT_TRUE(form->priceField()->lineEdit()->isReadOnly());
  EXPECT_FALSE(form->categorySelector()->isEnabled());
  EXPECT_EQ(ItemPageWorld::button(world.row("Cotton"), "editItem"), nullptr);
  EXPECT_EQ(ItemPageWorld::button(world.row("Cotton"), "deleteItem"), nullptr);
  // Enter in Price does not save either.
  QTest::keyClick(form->priceField()->lineEdit(), Qt::Key_Return);
  QTest::qWait(20);
  EXPECT_EQ(world.liveItemCount(), 1);
}

// A refused delete is shown, not swallowed; the buttons take no second press while a change runs.
TEST_F(ItemPageTest, RefusedDeleteIsShownAndRunningChangesTakeNoSecondPress) {
  world.startOwner();
  world.createItem(QStringLiteral("Cotton"), 2, 5);
  world.open();
  // The delete dialog stays open: the page is busy meanwhile.
  world.click("Cotton", "deleteItem");
  ASSERT_EQ(world.dialogs.unanswered(), 1);
  EXPECT_TRUE(world.page->isBusy());
  EXPECT_FALSE(world.page->form()->addButton()->isEnabled());
  EXPECT_FALSE(ItemPageWorld::button(world.row("Cotton"), "editItem")->enabled);
  spawn(world.page->editItem(world.heldItem("Cotton")->itemId));
  EXPECT_EQ(world.dialogs.seen().size(), 1u) << "no second dialog";

  // The session loses its rights while the question is open: the state refuses, the page says so.
  world.services.permissions.clear();
  auto* dialog = world.window.findChild<DeleteItemDialog*>();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>("deleteButton"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000));
  EXPECT_TRUE(world.snack().startsWith("Bad state: ")) << world.snack().toStdString();
  EXPECT_EQ(world.liveItemCount(), 1);
}

// A shop of many items, some with no stock, some with many batches and long names: every item
// made by hand offers Edit and Delete at any width, and every item a purchase has bought, made by
// hand first or not, offers neither (such an item changes only through its purchases). A shop
// whose items all came through purchases therefore shows no Edit or Delete at all.
TEST_F(ItemPageTest, AManyItemShopOffersChangesOnHandMadeItemsOnlyAtAnyWidth) {
  world.startOwner();
  constexpr int kItems = 80;
  const auto nameOf = [](int i) { return QStringLiteral("Cotton yarn 40s combed grade %1 export quality").arg(i); };
  int purchaseLine = 0;
  const auto buy = [&](const QString& product, double quantity) {
    PurchaseLine line = PurchaseLine::create(QStringLiteral("line%1").arg(++purchaseLine));
    line.product = product;
    line.quantity = quantity;
    line.price = 10;
    runTask(world.state().purchaseInventory.addOrUpdateItemFromPurchase(
        PurchaseRowStock::of(QStringLiteral("purchase%1").arg(purchaseLine), line)));
  };
  for (int i = 0; i < kItems; ++i) world.createItem(nameOf(i), i % 3 == 0 ? 0 : 25, 50 + i);
  // Every second hand-made item is bought later, several times; the others get many batches by
  // hand-edited stock.
  for (int i = 0; i < kItems; i += 2)
    for (int n = 0; n < 3; ++n) buy(nameOf(i), 5);
  for (int i = 1; i < 12; i += 2)
    for (int n = 1; n <= 4; ++n) {
      Item item = *world.heldItem(nameOf(i));
      item.quantity += n;
      runTask(world.state().manualItems.updateManualItem(item));
    }
  for (int i = 0; i < 20; ++i) buy(QStringLiteral("Bought %1").arg(i), 7);
  world.open();
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    world.window.resize(size);
    QApplication::processEvents();
    int offered = 0;
    for (const RecordCard* card : world.shownCards()) {
      const bool bought = card->title.startsWith(QStringLiteral("Bought")) ||
                          card->title.section(QLatin1Char(' '), 5, 5).toInt() % 2 == 0;
      const bool edit = ItemPageWorld::button(card, "editItem") != nullptr;
      const bool remove = ItemPageWorld::button(card, "deleteItem") != nullptr;
      EXPECT_EQ(edit, !bought) << card->title.toStdString();
      EXPECT_EQ(remove, !bought) << card->title.toStdString();
      offered += edit ? 1 : 0;
    }
    EXPECT_EQ(offered, kItems / 2);
    saveScreenshot(world.window, QStringLiteral("items"),
                   QStringLiteral("many_items_%1x%2").arg(size.width()).arg(size.height()));
  }
}

// Choosing an item's change reads the held items through const access only: a read that copied the
// list away from the state's index would copy every item of a large shop on each choice, and the
// next lookup would build the index again.
TEST_F(ItemPageTest, ChoosingAnItemsChangeLeavesTheHeldItemsWithTheirIndex) {
  world.startGuest();
  world.createItem(QStringLiteral("Cotton"), 5, 10);
  world.open();
  AppState& state = world.state();
  for (const char* action : {"editItem", "deleteItem"}) {
    state.heldIndexes.items.follow(std::as_const(state).items);
    world.dialogs.answerNext([](QDialog& dialog) { dialog.reject(); });
    world.click("Cotton", action);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000)) << action;
    EXPECT_TRUE(state.heldIndexes.items.tracks(std::as_const(state).items)) << action;
  }
  EXPECT_EQ(world.liveItemCount(), 1);
}

}  // namespace
