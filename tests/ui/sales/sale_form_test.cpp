// The sale form over the real business state: a sale typed into a card takes its stock first in,
// first out and agrees with the journal, the balance and the page total; an edit gives stock back
// and takes it again; a short sale is refused and changes nothing; typed rows survive writes made
// elsewhere; a staff user's edit and delete wait for the owner; the leave guard.

#include "common/screenshots.h"
#include "records/review_status.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/page_title_bar.h"
#include "ui/sales/sale_form_header.h"
#include "ui/sales/sale_texts.h"
#include "ui/sales/sale_form_world.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/sale_card_look.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

namespace {

const QStringList kSellerKeys{QStringLiteral("sales.access")};

class SaleFormTest : public ::testing::Test {
protected:
  SaleFormWorld world;
};

TEST_F(SaleFormTest, ASaleTakesStockFirstInFirstOutAndAnEditMovesItBackAndOutAgain) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {3, 4});
  world.stockItem(QStringLiteral("Rice"), {10}, 50);
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  ASSERT_EQ(world.form->cards().size(), 1);  // the blank card of a user who may sell
  SaleCard* card = world.firstCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isEditing());
  // Typing starts in the new sale's first item.
  EXPECT_TRUE(card->rowEditors().first()->itemField()->lineEdit()->hasFocus());

  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("100"));
  world.typeRow(card, 1, QStringLiteral("Rice"), QStringLiteral("1"), QStringLiteral("50"));
  world.typeRow(card, 2, QStringLiteral("sugar"), QStringLiteral("3"), QStringLiteral("100"));
  QTest::mouseClick(card->creditButton(), Qt::LeftButton);
  EXPECT_TRUE(world.form->cards().first()->hasUnsaved);
  EXPECT_EQ(card->grandTotalLabel()->text(), QStringLiteral("Total\n550.00"));
  world.save(card);

  const QList<const Sale*> sales = world.liveSalesOf(customer);
  ASSERT_EQ(sales.size(), 1);
  EXPECT_EQ(SaleCardRules::liveLines(*sales.first()).size(), 3);
  // Five bags of sugar: the older batch emptied first, then two of the newer.
  EXPECT_EQ(world.batchRemaining(QStringLiteral("Sugar-batch-1")), 0);
  EXPECT_EQ(world.batchRemaining(QStringLiteral("Sugar-batch-2")), 2);
  EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 2);
  EXPECT_EQ(world.itemStock(QStringLiteral("Rice")), 9);
  EXPECT_EQ(world.journalSold(QStringLiteral("Sugar")), 5);
  EXPECT_EQ(world.journalSold(QStringLiteral("Rice")), 1);
  EXPECT_EQ(world.form->totalLabel()->text(), QStringLiteral("550.00"));
  EXPECT_EQ(world.form->header()->balanceLabel()->text(), QStringLiteral("550.00"));
  EXPECT_EQ(world.state().customerPaymentOperations.customerBalance(customer), 550);
  // Saved: a new blank card on top, the saved one folded (painted, no widget) and locked once
  // unfolded.
  ASSERT_EQ(world.form->cards().size(), 2);
  EXPECT_FALSE(world.form->cards()[1]->isExpanded);
  EXPECT_EQ(world.cardOf(*sales.first()), nullptr);
  EXPECT_EQ(world.paintedActionNames(sales.first()->saleId), QStringList({QStringLiteral("expand"), QStringLiteral("receipt"), QStringLiteral("delete")}));
  EXPECT_EQ(world.form->lookOf(*world.form->cards()[1]).productsLine, QStringLiteral("Sugar x2, Rice x1, sugar x3"));

  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form_saved_1280x720"));

  // The edit: one quantity up, then a row fewer. The row delete waits for Save with the other
  // edit rather than storing it on its own.
  SaleCard* saved = world.unfold(sales.first()->saleId);
  ASSERT_NE(saved, nullptr);
  EXPECT_FALSE(saved->isEditing());
  QTest::mouseClick(saved->saveEditButton(), Qt::LeftButton);
  ASSERT_TRUE(saved->isEditing());
  SaleFormWorld::retype(saved->rowEditors()[0]->quantityField(), QStringLiteral("4"));
  QTest::mouseClick(saved->rowEditors()[1]->deleteButton(), Qt::LeftButton);
  world.settle();
  ASSERT_EQ(saved->rowEditors().size(), 2);
  EXPECT_EQ(SaleCardRules::liveLines(*world.stored(sales.first()->saleId)).size(), 3);
  world.save(saved);

  const Sale* edited = world.stored(sales.first()->saleId);
  ASSERT_EQ(SaleCardRules::liveLines(*edited).size(), 2);
  EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 0);
  EXPECT_EQ(world.batchRemaining(QStringLiteral("Sugar-batch-2")), 0);
  EXPECT_EQ(world.itemStock(QStringLiteral("Rice")), 10);
  EXPECT_EQ(world.journalSold(QStringLiteral("Sugar")), 7);
  EXPECT_EQ(world.journalSold(QStringLiteral("Rice")), 0);
  EXPECT_EQ(world.form->totalLabel()->text(), QStringLiteral("700.00"));
  EXPECT_EQ(world.state().customerPaymentOperations.customerBalance(customer), 700);
}

TEST_F(SaleFormTest, AfterASaveTheBlankCardIsReadyAboveTheFoldedSaleAndTheKeyboardStaysOnIt) {
  const QString customer = world.openOwnersForm({QStringLiteral("Sugar"), QStringLiteral("Rice")});
  EditorCardList* list = world.form->list();
  // Two sales in a row from the same card widget: each save leaves a clean blank card on top.
  const QList<QStringList> sales{{"Sugar", "Rice", "Sugar"}, {"Rice", "Sugar"}};
  for (int n = 0; n < int(sales.size()); ++n) {
    SaleCard* card = world.firstCard();
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < int(sales[n].size()); ++i)
      world.typeRow(card, i, sales[n][i], QString::number(i + 1), QStringLiteral("10"));
    // A category other than the first, which a row added after the save must not show again.
    card->rowEditors()[1]->categoryBox()->setCurrentIndex(2);
    const QString firstCategory = card->rowEditors()[1]->categoryBox()->itemText(0);
    // The second sale on credit: only it is owed.
    if (n == 1) QTest::mouseClick(card->creditButton(), Qt::LeftButton);
    world.save(card);
    ASSERT_EQ(world.liveSalesOf(customer).size(), n + 1);
    ASSERT_EQ(world.form->cards().size(), n + 2);
    // The page total and the header's balance take in the sale just saved.
    EXPECT_EQ(world.form->totalLabel()->text(), n == 0 ? QStringLiteral("60.00") : QStringLiteral("90.00"));
    EXPECT_EQ(world.form->header()->balanceLabel()->text(), n == 0 ? QStringLiteral("No pending") : QStringLiteral("30.00"));
    const SaleCardHolder& saved = *world.form->cards()[1];
    const QString savedRow = SaleFormWorld::rowId(saved.sale().saleId);

    SaleCard* blank = world.firstCard();
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->isEditing());
    ASSERT_EQ(blank->rowEditors().size(), 1);
    EXPECT_TRUE(blank->rows().first().item.isEmpty());
    EXPECT_TRUE(blank->rows().first().quantityText.isEmpty());
    EXPECT_FALSE(world.form->cards().first()->hasUnsaved);
    // Numbered after the sale just saved.
    EXPECT_EQ(world.form->cards().first()->sale().receiptNo, saved.sale().receiptNo + 1);
    EXPECT_EQ(blank->titleLabel()->text(), SaleTexts::kSalePrefix + QString::number(saved.sale().receiptNo + 1));
    // The saved sale folded under it, painted with its summary, in view.
    EXPECT_FALSE(saved.isExpanded);
    EXPECT_EQ(world.form->cardOf(saved.sale().saleId), nullptr);
    EXPECT_EQ(world.form->lookOf(saved).productsLine,
              n == 0 ? QStringLiteral("Sugar x1, Rice x2, Sugar x3") : QStringLiteral("Rice x1, Sugar x2"));
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    const QRect blankRect = list->rowRect(SaleFormWorld::rowId(world.form->cards().first()->sale().saleId));
    EXPECT_EQ(blankRect.top(), 0);
    EXPECT_EQ(blankRect.height(), blank->height());
    EXPECT_GT(list->rowRect(savedRow).top(), blankRect.bottom());
    EXPECT_TRUE(list->viewport()->rect().contains(list->rowRect(savedRow)));
    // The Save button went with the folded card: the keyboard stands on the saved sale's row.
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRecord(), savedRow);
    if (n > 0) continue;
    // The rows added next are blank with the first category, whatever the sale saved showed; the
    // next sale is typed into them.
    for (int added = 0; added < 2; ++added) QTest::mouseClick(blank->addButton(), Qt::LeftButton);
    ASSERT_EQ(blank->rowEditors().size(), 3);
    for (const SaleRow& row : blank->rows()) {
      EXPECT_TRUE(row.item.isEmpty() && row.quantityText.isEmpty() && row.rateText.isEmpty());
      EXPECT_EQ(row.category, firstCategory);
    }
    EXPECT_FALSE(world.form->cards().first()->hasUnsaved);
  }
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form_after_save_1280x720"));
}

// The blank card is made and bound while its page is still hidden, and laid out only once shown:
// shown, every part lies inside the card at the card's own width, not at the size a widget has
// before it is placed. A row added to the shown card shows at once, and folding and unfolding
// hide and show the body again.
TEST(SaleFormCard, TheBlankCardBoundBeforeItsPageShowsIsLaidOutAtItsOwnWidthOnceShown) {
  for (const QSize size : {QSize(1280, 720), QSize(420, 800)}) {
    SCOPED_TRACE(size.width());
    SaleFormWorld world;
    world.window.resize(size);
    world.openOwnersForm({QStringLiteral("Sugar")});
    SaleCard* card = world.firstCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->rowEditors().size(), 1);
    const auto inCard = [card](const QWidget* part) {
      const QRect placed(part->mapTo(card, QPoint(0, 0)), part->size());
      return part->isVisible() && !placed.isEmpty() && card->rect().contains(placed);
    };
    const auto partsInCard = [card, &inCard] {
      for (const SaleRowEditor* row : card->rowEditors())
        for (const QWidget* part : {static_cast<const QWidget*>(row), static_cast<const QWidget*>(row->itemField()),
                                    static_cast<const QWidget*>(row->rateField()),
                                    static_cast<const QWidget*>(row->deleteButton())})
          EXPECT_TRUE(inCard(part)) << part->metaObject()->className();
      for (const QWidget* part : {static_cast<const QWidget*>(card->dateField()),
                                  static_cast<const QWidget*>(card->creditButton()),
                                  static_cast<const QWidget*>(card->saveEditButton())})
        EXPECT_TRUE(inCard(part)) << part->metaObject()->className();
      // A row spans the card, less its margins.
      EXPECT_GT(card->rowEditors()[0]->width(), card->width() * 3 / 4);
    };
    partsInCard();

    const int height = card->height();
    world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("10"));
    card->addProduct();
    ASSERT_EQ(card->rowEditors().size(), 2);
    EXPECT_TRUE(card->rowEditors()[1]->isVisible());
    world.settle();
    EXPECT_GT(card->height(), height);
    partsInCard();

    // Typed rows keep the folded card a widget: its body goes and comes back with its rows.
    card->toggleExpanded();
    world.settle();
    ASSERT_EQ(world.firstCard(), card);
    EXPECT_FALSE(card->rowEditors()[0]->isVisible());
    EXPECT_LT(card->height(), height);
    card->toggleExpanded();
    world.settle();
    EXPECT_TRUE(card->rowEditors()[1]->isVisible());
    partsInCard();
  }
}

TEST_F(SaleFormTest, TheCardsColoursFollowCashOrCreditAndEditing) {
  const QString customer = world.openOwnersForm({QStringLiteral("Sugar")});
  const auto colourOf = [](QWidget* widget, QPalette::ColorRole role) {
    widget->ensurePolished();
    // The enabled look: a locked card's toggle is disabled, and fills in the disabled colour.
    return widget->palette().color(QPalette::Active, role).rgb();
  };
  const QRgb body = QColor(theme_colors::kBodyText).rgb();
  const QRgb idle = QColor(theme_colors::kGrey700).rgb();
  // What each part shows, checked after every step: the sale's colour where it shows, the chosen
  // one of cash and credit filled, the other in the body's text.
  const auto expectLook = [&](SaleCard* card, bool loan, bool editing, const char* step) {
    const QRgb accent = SaleCardLooks::accentOf(loan).rgb();
    SCOPED_TRACE(step);
    EXPECT_EQ(colourOf(card->grandTotalLabel(), QPalette::WindowText), accent);
    EXPECT_EQ(colourOf(card->rowEditors().first()->totalLabel(), QPalette::WindowText), accent);
    EXPECT_EQ(colourOf(card->saveEditButton(), QPalette::Button), editing ? accent : idle);
    QPushButton* chosen = loan ? card->creditButton() : card->findChild<QPushButton*>(QStringLiteral("cashButton"));
    QPushButton* other = loan ? card->findChild<QPushButton*>(QStringLiteral("cashButton")) : card->creditButton();
    EXPECT_EQ(colourOf(chosen, QPalette::Button), accent);
    EXPECT_EQ(colourOf(other, QPalette::ButtonText), body);
  };
  SaleCard* card = world.firstCard();
  ASSERT_NE(card, nullptr);
  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("10"));
  expectLook(card, false, true, "a new sale");
  QTest::mouseClick(card->creditButton(), Qt::LeftButton);
  expectLook(card, true, true, "credit chosen");
  world.save(card);
  const QString saleId = world.liveSalesOf(customer).first()->saleId;
  SaleCard* saved = world.unfold(saleId);
  ASSERT_NE(saved, nullptr);
  expectLook(saved, true, false, "the saved credit sale, locked");
  QTest::mouseClick(saved->saveEditButton(), Qt::LeftButton);
  expectLook(saved, true, true, "the saved sale in edit");
  QTest::mouseClick(saved->findChild<QPushButton*>(QStringLiteral("cashButton")), Qt::LeftButton);
  expectLook(saved, false, true, "cash chosen again");
}

// The footer's total and the header's balance after each kind of write from the page, each
// against the business state's own balance of the customer.
TEST_F(SaleFormTest, ThePageTotalAndTheBalanceFollowASaveAnEditAndADelete) {
  const QString customer = world.openOwnersForm({QStringLiteral("Sugar")});
  QString creditSale;
  const struct {
    const char* step;
    std::function<void()> act;
    const char* total;
    const char* balance;
  } steps[] = {
      {"a credit sale saved",
       [&] {
         SaleCard* card = world.firstCard();
         world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("100"));
         QTest::mouseClick(card->creditButton(), Qt::LeftButton);
         world.save(card);
         creditSale = world.form->cards()[1]->sale().saleId;
       },
       "200.00", "200.00"},
      {"a cash sale saved above it",
       [&] {
         world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("1"), QStringLiteral("50"));
         world.save(world.firstCard());
       },
       "250.00", "200.00"},
      {"the credit sale edited to three bags",
       [&] {
         SaleCard* card = world.unfold(creditSale);
         ASSERT_NE(card, nullptr);
         QTest::mouseClick(card->saveEditButton(), Qt::LeftButton);
         SaleFormWorld::retype(card->rowEditors()[0]->quantityField(), QStringLiteral("3"));
         world.save(card);
       },
       "350.00", "300.00"},
      {"the credit sale deleted",
       [&] {
         world.dialogs.pressNext(QStringLiteral("Delete"));
         world.clickPainted(creditSale, QStringLiteral("delete"));
         ASSERT_TRUE(QTest::qWaitFor([&] { return world.stored(creditSale)->deleted; }, 5000));
         world.settle();
       },
       "50.00", "No pending"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act();
    EXPECT_EQ(world.form->totalLabel()->text(), QString::fromLatin1(step.total));
    EXPECT_EQ(world.form->header()->balanceLabel()->text(), QString::fromLatin1(step.balance));
    EXPECT_EQ(SaleFormHeader::balanceText(world.state().customerPaymentOperations.customerBalance(customer)),
              QString::fromLatin1(step.balance));
    // The blank card on top stays empty and numbered after every sale the form holds.
    SaleCard* blank = world.firstCard();
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->rows().first().item.isEmpty());
    std::int64_t highest = 0;
    for (const SaleCardHolderPtr& holder : world.form->cards().mid(1)) highest = std::max(highest, holder->sale().receiptNo);
    EXPECT_GT(world.form->cards().first()->sale().receiptNo, highest);
  }
}

TEST_F(SaleFormTest, ASaleShortOfStockIsRefusedAndChangesNothing) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {3, 4});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  SaleCard* card = world.firstCard();
  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("5"), QStringLiteral("100"));
  world.typeRow(card, 1, QStringLiteral("Sugar"), QStringLiteral("3"), QStringLiteral("100"));
  const int journal = int(world.state().stockJournal.size());
  world.save(card);

  EXPECT_EQ(world.snack(), QStringLiteral("Sugar available: 4.00, trying: 5.00"));
  EXPECT_TRUE(world.liveSalesOf(customer).isEmpty());
  EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 7);
  EXPECT_EQ(int(world.state().stockJournal.size()), journal);
  EXPECT_EQ(world.state().customerPaymentOperations.customerBalance(customer), 0);
  // The card keeps every typed row and stays in edit mode.
  ASSERT_EQ(card->rows().size(), 2);
  EXPECT_EQ(card->rows()[0].quantityText, QStringLiteral("5"));
  EXPECT_TRUE(card->isEditing());
  EXPECT_TRUE(world.form->cards().first()->hasUnsaved);

  // Nothing valid to save: the card says so.
  SaleFormWorld::retype(card->rowEditors()[0]->quantityField(), QStringLiteral("0"));
  SaleFormWorld::retype(card->rowEditors()[1]->quantityField(), QStringLiteral("0"));
  world.save(card);
  EXPECT_EQ(world.snack(), QStringLiteral("Please add at least one valid product"));
}

// The business state reloads after every pull of a sync, which may land while the new sale is
// open, before or after something was typed into it. The card that replaces it once it is saved is
// numbered after it, even when numbers went to other screens' new sales before the form opened.
TEST(SaleFormNumbers, TheNewSaleAfterASaveIsNumberedAfterItWhenTheBooksReloadedMeanwhile) {
  const struct {
    const char* when;
    bool typedFirst;
  } cases[] = {{"reloaded before typing", false}, {"reloaded while typed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    SaleFormWorld world;
    world.startOwner();
    world.stockItem(QStringLiteral("Sugar"), {10});
    const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
    for (int taken = 0; taken < 3; ++taken) world.state().saleOperations.nextSaleNumber();
    world.open(customer, QStringLiteral("Ali Traders"));
    SaleCard* card = world.firstCard();
    const std::int64_t number = world.form->cards().first()->sale().receiptNo;
    ASSERT_EQ(number, 4);
    if (c.typedFirst) world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("100"));
    runTask(world.state().refreshLocalState());
    world.settle();
    if (!c.typedFirst) world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("100"));
    world.save(card);

    ASSERT_EQ(world.form->cards().size(), 2);
    EXPECT_EQ(world.form->cards()[1]->sale().receiptNo, number);
    EXPECT_EQ(world.form->cards().first()->sale().receiptNo, number + 1) << "the new sale's number";
  }
}

TEST_F(SaleFormTest, TypedRowsCursorAndFocusSurviveAWriteElsewhere) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {10});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  SaleCard* card = world.firstCard();
  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("12"), QStringLiteral("10"));
  NumberField* quantity = card->rowEditors()[0]->quantityField();
  quantity->setFocus();
  quantity->setCursorPosition(1);
  ASSERT_TRUE(quantity->hasFocus());

  // Another screen (or a sync) saves a sale of this customer meanwhile.
  const Sale other = world.storedSaleOf(customer, QStringLiteral("Ali Traders"), QStringLiteral("Sugar"), 1, 10,
                                        false, DateTime::now().addSeconds(-3600));
  runTask(world.state().saleOperations.addSale(other));
  world.settle();

  EXPECT_TRUE(world.form->hasPendingSync());
  EXPECT_EQ(world.form->cards().size(), 1);
  EXPECT_EQ(card->rows()[0].quantityText, QStringLiteral("12"));
  EXPECT_EQ(quantity->cursorPosition(), 1);
  EXPECT_TRUE(quantity->hasFocus());
  EXPECT_EQ(world.form->totalLabel()->text(), QStringLiteral("10.00"));

  // The typed row cleared: the deferred refresh shows the other sale.
  for (SaleRowEditor* row : card->rowEditors()) {
    SaleFormWorld::retype(row->itemField()->lineEdit(), QString());
    SaleFormWorld::retype(row->quantityField(), QString());
    SaleFormWorld::retype(row->rateField(), QString());
  }
  world.settle();
  EXPECT_FALSE(world.form->hasPendingSync());
  EXPECT_EQ(world.form->cards().size(), 2);
}

// The header's balance, the page total and the folded cards follow what another screen or a
// sync writes while the page is open: each write in turn, the page showing the books as they are.
TEST_F(SaleFormTest, TheBalanceTotalAndFoldedSalesFollowWritesMadeElsewhere) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {20});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  const auto creditSale = [&](double quantity) {
    return world.storedSaleOf(customer, QStringLiteral("Ali Traders"), QStringLiteral("Sugar"), quantity, 100, true,
                              DateTime::now().addSeconds(-3600));
  };
  const Sale first = creditSale(2);
  runTask(world.state().saleOperations.addSale(first));
  world.open(customer, QStringLiteral("Ali Traders"));
  EXPECT_EQ(world.form->header()->balanceLabel()->text(), QStringLiteral("200.00"));
  EXPECT_EQ(world.form->totalLabel()->text(), QStringLiteral("200.00"));

  struct Write {
    const char* what;
    std::function<void()> write;
    QString balance;
    QString total;
    // What the first sale's painted row tells a screen reader it holds.
    QString firstSale;
  };
  const QList<Write> writes{
      {"a payment",
       [&] {
         CustomerPayment payment = CustomerPayment::create();
         payment.customerId = customer;
         payment.customerName = QStringLiteral("Ali Traders");
         payment.amount = 50;
         runTask(world.state().customerPaymentOperations.addCustomerPayment(payment));
       },
       QStringLiteral("150.00"), QStringLiteral("200.00"), QStringLiteral("Sugar x2, Total 200.00")},
      {"the sale edited",
       [&] {
         Sale edited = *world.stored(first.saleId);
         edited.lines[0].quantity = 3;
         runTask(world.state().saleOperations.addSale(edited));
       },
       QStringLiteral("250.00"), QStringLiteral("300.00"), QStringLiteral("Sugar x3, Total 300.00")},
      {"another sale",
       [&] { runTask(world.state().saleOperations.addSale(creditSale(1))); },
       QStringLiteral("350.00"), QStringLiteral("400.00"), QStringLiteral("Sugar x3, Total 300.00")},
  };
  for (const Write& step : writes) {
    step.write();
    world.settle();
    EXPECT_EQ(world.form->header()->balanceLabel()->text(), step.balance) << step.what;
    EXPECT_EQ(world.form->totalLabel()->text(), step.total) << step.what;
    // Stepping onto the row (from the blank card) reads it as it is painted now.
    world.form->list()->focusRecord(world.form->cards().first()->sale().saleId);
    world.form->list()->focusRecord(first.saleId);
    EXPECT_TRUE(world.form->list()->accessibleDescription().contains(step.firstSale))
        << step.what << ": " << world.form->list()->accessibleDescription().toStdString();
    EXPECT_EQ(world.state().customerPaymentOperations.computeCustomerBalance(customer),
              world.state().customerPaymentOperations.customerBalance(customer))
        << step.what;
  }
}

// What a page shows of its customer's sales: its cards in order (a card with no stored line as
// "blank"), each as its folded card shows it, then the page total and the header's balance.
QStringList shownBy(const SaleFormPage& page) {
  QStringList shown;
  for (const SaleCardHolderPtr& holder : page.cards()) {
    if (SaleCardRules::liveLines(holder->sale()).isEmpty()) {
      shown << QStringLiteral("blank");
      continue;
    }
    const SaleCardLook look = page.lookOf(*holder);
    shown << QStringList{holder->sale().saleId, look.title, look.date, look.productsLine, look.total, look.kind}.join(
        QLatin1Char('|'));
  }
  shown << page.totalLabel()->text() << page.header()->balanceLabel()->text();
  return shown;
}

// What the customer's page shows when it is opened afresh now.
QStringList shownByAFreshPage(SaleFormWorld& world, const QString& customer) {
  Sale seed = Sale::create();
  seed.customerId = customer;
  seed.customerName = QStringLiteral("Ali Traders");
  seed.phone = QStringLiteral("0300");
  const SaleFormPage fresh(world.businessPageServices(), seed, {});
  return shownBy(fresh);
}

// Clears the one row typed into the blank card, as a user empties each of its fields.
void clearTypedRow(SaleFormWorld& world) {
  SaleRowEditor* row = world.firstCard()->rowEditors()[0];
  SaleFormWorld::retype(row->itemField()->lineEdit(), QString());
  SaleFormWorld::retype(row->quantityField(), QString());
  SaleFormWorld::retype(row->rateField(), QString());
  world.settle();
}

// Saves from the page's cards interleaved with writes from elsewhere, each compared with the
// same customer's page opened afresh: a save placed among the cards without reading the books
// again must leave nothing behind that a fresh page would show otherwise.
TEST_F(SaleFormTest, AfterSavesAndWritesElsewhereThePageShowsWhatAFreshOneShows) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {100});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  const auto storedSale = [&](double quantity, int hoursAgo) {
    return world.storedSaleOf(customer, QStringLiteral("Ali Traders"), QStringLiteral("Sugar"), quantity, 100, true,
                              DateTime::now().addSeconds(-3600 * hoursAgo));
  };
  const Sale earlier = storedSale(1, 2);
  runTask(world.state().saleOperations.addSale(earlier));
  world.open(customer, QStringLiteral("Ali Traders"));
  QString saved;
  const auto editSale = [&](const QString& saleId, const QString& quantity) {
    SaleCard* card = world.unfold(saleId);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->saveEditButton(), Qt::LeftButton);
    SaleFormWorld::retype(card->rowEditors()[0]->quantityField(), quantity);
    world.save(card);
  };
  const struct {
    const char* step;
    std::function<void()> act;
  } steps[] = {
      {"the blank card saved",
       [&] {
         world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("100"));
         world.save(world.firstCard());
         saved = world.form->cards()[1]->sale().saleId;
       }},
      {"the earlier sale changed by a sync",
       [&] {
         Sale edited = *world.stored(earlier.saleId);
         edited.lines[0].quantity = 3;
         runTask(world.state().saleOperations.addSale(edited));
         world.settle();
       }},
      {"the saved sale edited", [&] { editSale(saved, QStringLiteral("4")); }},
      {"the earlier sale edited while the blank card holds typed rows, a sale synced meanwhile",
       [&] {
         world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("1"), QStringLiteral("10"));
         editSale(earlier.saleId, QStringLiteral("5"));
         runTask(world.state().saleOperations.addSale(storedSale(6, 1)));
         world.settle();
         ASSERT_TRUE(world.form->hasPendingSync());
         // The typed row cleared: the page is brought in step with all of it.
         clearTypedRow(world);
         ASSERT_FALSE(world.form->hasPendingSync());
       }},
      {"a sale saved below the others by its date",
       [&] {
         SaleCard* card = world.firstCard();
         world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("7"), QStringLiteral("100"));
         card->dateField()->setValue(QDate::currentDate().addDays(-1));
         world.save(card);
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act();
    EXPECT_EQ(shownBy(*world.form), shownByAFreshPage(world, customer));
    EXPECT_EQ(world.form->cards().size(), world.liveSalesOf(customer).size() + 1);
  }
}

// A busy customer's folded cards below the fold copy nothing until one is read. While the blank
// card holds typed rows (the page waits to bring its cards in step), writes made elsewhere edit
// a sale in view and one far below it, and grow and move the books' list in memory: the card in
// view keeps what it showed, the one below shows the books once it is read, and neither shows
// another sale or a lost one; once the typed row is cleared the page shows what a fresh one shows.
TEST_F(SaleFormTest, FoldedCardsBelowTheFoldReadTheBooksWhenFirstShown) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {1000});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  const QString neighbour = world.addCustomer(QStringLiteral("Bilal Stores"));
  const auto storedSale = [&](const QString& who, const QString& name, int hoursAgo) {
    Sale sale = world.storedSaleOf(who, name, QStringLiteral("Sugar"), 1, 100, true,
                                   DateTime::now().addSeconds(-3600 * hoursAgo));
    runTask(world.state().saleOperations.addSale(sale));
    return sale.saleId;
  };
  QStringList ids;
  for (int hours = 1; hours <= 30; ++hours) ids << storedSale(customer, QStringLiteral("Ali Traders"), hours);
  world.open(customer, QStringLiteral("Ali Traders"));
  const QString inView = ids.first();
  const QString below = ids.last();
  const QString products = QStringLiteral("Sugar x1");
  const auto productsOf = [&](const QString& saleId) {
    const SaleCardHolder* holder = world.holderOf(saleId);
    return holder ? world.form->lookOf(*holder).productsLine : QStringLiteral("no card");
  };
  EXPECT_EQ(productsOf(inView), products);

  world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("1"), QStringLiteral("10"));
  const auto editElsewhere = [&](const QString& saleId, double quantity) {
    Sale edited = *world.stored(saleId);
    edited.lines[0].quantity = quantity;
    runTask(world.state().saleOperations.addSale(edited));
  };
  editElsewhere(inView, 2);
  editElsewhere(below, 3);
  for (int hours = 1; hours <= 64; ++hours) storedSale(neighbour, QStringLiteral("Bilal Stores"), hours);
  world.settle();
  ASSERT_TRUE(world.form->hasPendingSync());
  EXPECT_EQ(productsOf(inView), products) << "the card in view keeps what it showed until the typed row is done";
  world.form->list()->scrollToRecord(SaleFormWorld::rowId(below));
  world.settle();
  EXPECT_EQ(productsOf(below), QStringLiteral("Sugar x3"));
  EXPECT_EQ(world.holderOf(below)->sale().saleId, below);

  clearTypedRow(world);
  ASSERT_FALSE(world.form->hasPendingSync());
  EXPECT_EQ(productsOf(inView), QStringLiteral("Sugar x2"));
  EXPECT_EQ(shownBy(*world.form), shownByAFreshPage(world, customer));
}

TEST_F(SaleFormTest, ARememberedItemFillsItsStockAndTheCustomersPrice) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {3, 4}, 90);
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  SaleRowEditor* row = world.firstCard()->rowEditors().first();
  QLineEdit* item = row->itemField()->lineEdit();
  item->setFocus();
  QTest::keyClicks(item, QStringLiteral("sug"));
  ASSERT_TRUE(row->itemField()->isPopupOpen());
  QTest::keyClick(item, Qt::Key_Down);
  QTest::keyClick(item, Qt::Key_Return);
  EXPECT_EQ(row->row().item, QStringLiteral("Sugar"));
  EXPECT_EQ(row->row().quantityText, QStringLiteral("7"));
  EXPECT_EQ(row->row().rateText, QStringLiteral("90.00"));
  EXPECT_EQ(row->row().category, QStringLiteral("Bag"));
  EXPECT_TRUE(row->quantityField()->hasFocus());
}

TEST_F(SaleFormTest, DeletingTheLastRowOfASavedSaleAsksFirst) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {10});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("10"));
  world.save(world.firstCard());
  const QString saleId = world.liveSalesOf(customer).first()->saleId;
  SaleCard* card = world.unfold(saleId);
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card->saveEditButton(), Qt::LeftButton);

  world.dialogs.pressNext(QStringLiteral("Cancel"));
  QTest::mouseClick(card->rowEditors().first()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.form->isBusy(); }, 5000));
  EXPECT_EQ(world.dialogs.seen().back().text, QStringLiteral("Delete Sale #1?"));
  EXPECT_EQ(card->rowEditors().size(), 1);
  EXPECT_FALSE(world.stored(saleId)->deleted);

  world.dialogs.pressNext(QStringLiteral("Delete"));
  QTest::mouseClick(card->rowEditors().first()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.stored(saleId)->deleted; }, 5000));
  world.settle();
  EXPECT_EQ(world.form->cardOf(saleId), nullptr);
  EXPECT_EQ(world.holderOf(saleId), nullptr);
  EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 10);
}

TEST_F(SaleFormTest, TheLeaveGuardKeepsAPageWithUnsavedRows) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {10});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  // An untouched blank card may be left.
  EXPECT_TRUE(runTask(world.form->maybeLeave()));
  world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("1"), QStringLiteral("10"));
  QTest::mouseClick(world.form->titleBar()->backButton(), Qt::LeftButton);
  world.settle();
  EXPECT_EQ(world.navigator->top(), world.form);
  EXPECT_EQ(world.snack(), QStringLiteral("Please save or delete unsaved sales"));
}

TEST_F(SaleFormTest, AStaffUsersEditAndDeleteWaitForTheOwner) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {50});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.startStaff(kSellerKeys);
  world.open(customer, QStringLiteral("Ali Traders"));
  for (const QString& quantity : {QStringLiteral("2"), QStringLiteral("3")}) {
    world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), quantity, QStringLiteral("10"));
    world.save(world.firstCard());
  }
  QList<const Sale*> sales = world.liveSalesOf(customer);
  ASSERT_EQ(sales.size(), 2);
  const QString editedId = sales[0]->saleId;
  const QString deletedId = sales[1]->saleId;

  SaleCard* edited = world.unfold(editedId);
  ASSERT_NE(edited, nullptr);
  QTest::mouseClick(edited->saveEditButton(), Qt::LeftButton);
  SaleFormWorld::retype(edited->rowEditors()[0]->quantityField(), QStringLiteral("4"));
  world.save(edited);
  EXPECT_TRUE(isPendingEdit(world.stored(editedId)->reviewStatus));

  // The folded card's delete, pressed on the painted row.
  world.dialogs.pressNext(QStringLiteral("Request"));
  world.clickPainted(deletedId, QStringLiteral("delete"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return isPendingDelete(world.stored(deletedId)->reviewStatus); }, 5000));
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Request Deletion"));
  EXPECT_EQ(world.snack(), QStringLiteral("Deletion sent for approval"));
  world.settle();
  // The staff user sees the chip, and no delete any more.
  ASSERT_NE(world.holderOf(deletedId), nullptr);
  const SaleCardLook deletedLook = world.form->lookOf(*world.holderOf(deletedId));
  EXPECT_EQ(deletedLook.review, SaleCardLook::Review::pendingDelete);
  EXPECT_TRUE(deletedLook.staff);
  EXPECT_EQ(world.paintedActionNames(deletedId), QStringList({QStringLiteral("expand"), QStringLiteral("receipt")}));
  // Unfolded, the card's own header says the same.
  SaleCard* deleted = world.unfold(deletedId);
  ASSERT_NE(deleted, nullptr);
  EXPECT_TRUE(deleted->reviewChip()->isVisible());
  EXPECT_EQ(deleted->reviewChip()->text(), QStringLiteral("Pending delete"));
  EXPECT_FALSE(deleted->deleteSaleButton()->isVisible());
  deleted->toggleExpanded();
  world.settle();
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    world.settle();
    saveScreenshot(world.window, QStringLiteral("sales"),
                   QStringLiteral("sale_form_staff_%1x%2").arg(size.width()).arg(size.height()));
  }
  world.window.resize(1280, 720);
  world.settle();

  // The owner decides on the cards: the deletion confirmed, the edit reverted.
  world.startOwner();
  world.navigator->pop();
  world.open(customer, QStringLiteral("Ali Traders"));
  const std::optional<PaintedAction> toConfirm = world.paintedAction(deletedId, QStringLiteral("confirm"));
  ASSERT_TRUE(toConfirm);
  EXPECT_EQ(toConfirm->action.tip, QStringLiteral("Confirm deletion"));
  world.clickPainted(deletedId, QStringLiteral("confirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.stored(deletedId)->deleted; }, 5000));
  world.settle();
  const std::optional<PaintedAction> toRevert = world.paintedAction(editedId, QStringLiteral("restore"));
  ASSERT_TRUE(toRevert);
  EXPECT_EQ(toRevert->action.tip, QStringLiteral("Revert edit"));
  world.clickPainted(editedId, QStringLiteral("restore"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.stored(editedId)->reviewStatus == 0; }, 5000));
  world.settle();
  EXPECT_EQ(world.holderOf(deletedId), nullptr);
  ASSERT_NE(world.holderOf(editedId), nullptr);
  EXPECT_EQ(world.paintedActionNames(editedId), QStringList({QStringLiteral("expand"), QStringLiteral("receipt"), QStringLiteral("delete")}));
}

}  // namespace

namespace {

TEST_F(SaleFormTest, Screenshots) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar 50kg"), {40, 60}, 4200);
  world.stockItem(QStringLiteral("Basmati Rice"), {25}, 310);
  world.stockItem(QStringLiteral("Cooking Oil 5L"), {12}, 2650);
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  const QList<QStringList> sales{{"Sugar 50kg", "4", "4300"},
                                 {"Basmati Rice", "10", "320"},
                                 {"Cooking Oil 5L", "2", "2700"}};
  for (int i = 0; i < int(sales.size()); ++i) {
    Sale sale = world.storedSaleOf(customer, QStringLiteral("Ali Traders"), sales[i][0], sales[i][1].toDouble(),
                                   sales[i][2].toDouble(), i != 1, DateTime::local(2026, 12, 10 + i, 10 + i, 30));
    sale.lines[0].category = QStringLiteral("Bag");
    runTask(world.state().saleOperations.addSale(sale));
  }
  CustomerPayment payment = CustomerPayment::create();
  payment.customerId = customer;
  payment.customerName = QStringLiteral("Ali Traders");
  payment.amount = 15000;
  payment.date = DateTime::local(2026, 12, 11, 16, 0);
  runTask(world.state().customerPaymentOperations.addCustomerPayment(payment));
  world.open(customer, QStringLiteral("Ali Traders"));
  ASSERT_EQ(world.form->cards().size(), 4);
  // As the form opens: a blank sale over the customer's sales and payment.
  world.window.resize(1280, 720);
  world.settle();
  EXPECT_FALSE(saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form_history_1280x720")).isNull());

  // The blank card in edit mode with a row short of stock, its warning shown.
  SaleCard* card = world.firstCard();
  world.typeRow(card, 0, QStringLiteral("Sugar 50kg"), QStringLiteral("120"), QStringLiteral("4300"));
  world.typeRow(card, 1, QStringLiteral("Basmati Rice"), QStringLiteral("5"), QStringLiteral("320"));
  world.save(card);
  ASSERT_EQ(world.snack(), QStringLiteral("Sugar 50kg available: 96.00, trying: 120.00"));
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    world.settle();
    const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    EXPECT_FALSE(saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form") + suffix).isNull());
    // A six-figure row total is shown whole, in the narrow card too.
    const QLabel* total = card->rowEditors()[0]->totalLabel();
    EXPECT_GE(total->contentsRect().width(), total->fontMetrics().horizontalAdvance(QStringLiteral("516000.00")))
        << suffix.toStdString();
    // The footer's buttons keep the width their words need, the narrow card's too.
    for (const QPushButton* button :
         {card->creditButton(), card->saveEditButton(), card->receiptButton()})
      EXPECT_GE(button->width(), button->sizeHint().width())
          << suffix.toStdString() << " " << button->text().toStdString();
  }
  // Collapsed, the cards list their products (narrow) or sum them up in the header (wide).
  card->toggleExpanded();
  for (const QSize size : {QSize(1280, 720), QSize(420, 800)}) {
    world.window.resize(size);
    world.settle();
    const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form_collapsed") + suffix);
  }
}

}  // namespace
