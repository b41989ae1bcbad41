// The purchase sheet from the keyboard: it opens with the keyboard in the blank row's product, so
// typing goes straight into a new row, with the products remembered from earlier rows offered; a
// row saved or deleted from the keyboard leaves the keyboard on the sheet where typing goes on,
// and Add Row puts it into the new row, whose product offers the remembered products from the
// first keystroke.

#include "common/screenshots.h"
#include "purchase_sheet_world.h"
#include "ui/kit/page_title_bar.h"
#include "ui/purchases/purchase_texts.h"

#include <QApplication>

namespace {

// Notes whether a widget was ever disabled while it was watched.
class DisabledWatch : public QObject {
public:
  explicit DisabledWatch(QWidget* widget) { widget->installEventFilter(this); }
  bool seen = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && !static_cast<QWidget*>(watched)->isEnabled()) seen = true;
    return false;
  }
};

QLineEdit* productOf(PurchaseRowCard* card) { return card ? card->productField()->lineEdit() : nullptr; }

TEST(PurchaseSheetKeys, TypingGoesIntoTheBlankRowOnOpenAfterSaveAddRowAndDelete) {
  PurchaseSheetWorld world;
  world.startOwner();
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Yarn")));

  // Opened: what is typed lands in the blank row's product.
  const SheetRowPtr rice = world.topRow();
  ASSERT_TRUE(PurchaseSheetRules::isBlankDraft(*rice));
  QLineEdit* product = productOf(sheet->cardOf(rice->lineId));
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), product) << "the sheet opens with the keyboard in the blank row";
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rice"));
  EXPECT_EQ(rice->product, QStringLiteral("Rice"));
  saveScreenshot(world.window, QStringLiteral("purchases"), QStringLiteral("sheet_typed_on_open_1280x720"));

  // Enter walks on to the quantity and the rate; the row is saved from its button by the keyboard.
  QTest::keyClick(product, Qt::Key_Return);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
  EXPECT_EQ(rice->quantityText, QStringLiteral("4"));
  EXPECT_EQ(rice->rateText, QStringLiteral("5"));
  QPushButton* save = sheet->cardOf(rice->lineId)->saveButton();
  save->setFocus(Qt::TabFocusReason);
  QTest::keyClick(save, Qt::Key_Return);
  world.waitForRows();
  ASSERT_TRUE(sheet->rowOf(rice->lineId)->isSaved);
  EXPECT_EQ(QApplication::focusWidget(), sheet->list()) << "the keyboard stays on the row it saved, folded";
  EXPECT_EQ(sheet->list()->currentRecord(), PurchaseSheetPage::rowEntryId(rice->lineId));

  // Add Row: the keyboard goes into the new row, which offers the product saved above.
  QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
  world.settle();
  const SheetRowPtr next = world.topRow();
  ASSERT_NE(next->lineId, rice->lineId);
  product = productOf(sheet->cardOf(next->lineId));
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), product);
  MemoryTextField* productField = sheet->cardOf(next->lineId)->productField();
  EXPECT_FALSE(productField->isPopupOpen()) << "no list over the row before anything is typed";
  QTest::keyClicks(product, QStringLiteral("r"));
  ASSERT_TRUE(productField->isPopupOpen()) << "the first keystroke opens the list";
  const QList<FormMemorySuggestion> offered = productField->shownOptions();
  ASSERT_FALSE(offered.isEmpty());
  EXPECT_EQ(offered.first().value, QStringLiteral("Rice"));
  EXPECT_EQ(offered.first().category, std::optional<QString>(QStringLiteral("Bag")));
  QTest::keyClicks(product, QStringLiteral("i"));
  EXPECT_EQ(productField->shownOptions().first().value, QStringLiteral("Rice"));

  // The saved row deleted from the keyboard (its Delete key on the folded row): the keyboard goes on
  // to the row typed into.
  sheet->list()->focusRecord(PurchaseSheetPage::rowEntryId(rice->lineId));
  ASSERT_EQ(QApplication::focusWidget(), sheet->list());
  QTest::keyClick(sheet->list(), Qt::Key_Delete);
  world.waitForRows();
  EXPECT_EQ(sheet->rowOf(rice->lineId), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), productOf(sheet->cardOf(next->lineId)));
}

// The sale price shows only for a row going into inventory. When a row first needs it, it takes its
// place in the keyboard's path between the pay and the total (Tab and Enter), and what is typed into
// it is saved with the row.
TEST(PurchaseSheetKeys, TheSalePriceFieldTakesItsPlaceInTheKeyboardsPathWhenARowFirstShowsIt) {
  PurchaseSheetWorld world;
  world.startOwner();
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Wool")));
  const SheetRowPtr wool = world.topRow();
  PurchaseRowCard* card = sheet->cardOf(wool->lineId);
  ASSERT_NE(card, nullptr);
  ASSERT_FALSE(wool->addToInventory);
  EXPECT_FALSE(card->salePriceField() && card->salePriceField()->isVisibleTo(card));

  QTest::mouseClick(sheet->addToInventorySwitch(), Qt::LeftButton);
  world.settle();
  ASSERT_TRUE(wool->addToInventory);
  card = world.cardOf(wool);
  NumberField* salePrice = card->salePriceField();
  ASSERT_NE(salePrice, nullptr);
  EXPECT_TRUE(salePrice->isVisibleTo(card)) << "an inventory row shows its sale price";
  world.type(wool, {QStringLiteral("Wool"), QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("60")});

  ASSERT_EQ(QApplication::focusWidget(), card->payField());
  QTest::keyClick(card->payField(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), salePrice) << "Tab from the pay";
  QTest::keyClick(salePrice, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), card->totalButton()) << "Tab from the sale price";
  card->payField()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card->payField(), Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), salePrice) << "Enter in the pay";
  QTest::keyClicks(salePrice, QStringLiteral("45"));
  EXPECT_EQ(wool->salePriceText, QStringLiteral("45"));

  world.pressSaveOrEdit(wool);
  const PurchaseLine* stored = world.storedLine(sheet->purchase().purchaseId, wool->lineId);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->isSaved);
  EXPECT_DOUBLE_EQ(stored->salePrice, 45);
}

// Enter in a row's last field saves the row as Save Row does: the pay of a row without a sale
// price, the sale price of an inventory row. Enter in a payment's amount stores it as its check
// mark does, and the mark shows it stored at once instead of greying out while the store runs.
TEST(PurchaseSheetKeys, EnterInTheLastFieldSavesTheRowAndInAPaymentsAmountStoresIt) {
  PurchaseSheetWorld world;
  world.startOwner();
  const QString partyId = world.addParty(QStringLiteral("Noor Silk"));
  PurchaseSheetPage* sheet = world.openFor(partyId);

  const struct {
    const char* name;
    bool inventory;
    TypedRow typed;
  } rows[] = {{"without sale price", false, {QStringLiteral("Silk"), QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("50")}},
              {"with sale price", true,
               {QStringLiteral("Lace"), QStringLiteral("3"), QStringLiteral("100"), QString(), QStringLiteral("150")}}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    const SheetRowPtr row = world.blankRow();
    if (sheet->addToInventorySwitch()->isChecked() != c.inventory) {
      QTest::mouseClick(sheet->addToInventorySwitch(), Qt::LeftButton);
      world.settle();
    }
    world.type(row, c.typed);
    PurchaseRowCard* card = world.cardOf(row);
    ASSERT_NE(card, nullptr);
    QLineEdit* last = c.inventory ? static_cast<QLineEdit*>(card->salePriceField()) : card->payField();
    ASSERT_EQ(QApplication::focusWidget(), last);
    QTest::keyClick(last, Qt::Key_Return);
    world.waitForRows();
    ASSERT_NE(sheet->rowOf(row->lineId), nullptr);
    EXPECT_TRUE(sheet->rowOf(row->lineId)->isSaved) << "Enter in the last field saves the row";
    const PurchaseLine* stored = world.storedLine(sheet->purchase().purchaseId, row->lineId);
    ASSERT_NE(stored, nullptr);
    EXPECT_DOUBLE_EQ(stored->salePrice, c.inventory ? 150 : 0);
    EXPECT_NE(QApplication::focusWidget(), sheet->titleBar()->backButton()) << "the keyboard stays on the sheet";
  }

  QTest::mouseClick(sheet->addPaymentButton(), Qt::LeftButton);
  world.settle();
  ASSERT_EQ(sheet->paymentRows().size(), 1);
  const SheetPaymentPtr payment = sheet->paymentRows().first();
  PurchasePaymentCard* card = sheet->paymentCardOf(payment);
  ASSERT_NE(card, nullptr);
  PurchaseSheetWorld::typeInto(card->amountField(), QStringLiteral("120"));
  saveScreenshot(world.window, QStringLiteral("purchases"), QStringLiteral("sheet_payment_typed_1280x720"));
  const DisabledWatch watch(card->checkButton());
  QTest::keyClick(card->amountField(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return payment->row.isSaved; }, 5000)) << "Enter in the amount stores it";
  card = sheet->paymentCardOf(payment);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(watch.seen) << "the mark does not grey out while the payment is stored";
  EXPECT_TRUE(card->checkButton()->isEnabled());
  EXPECT_EQ(card->checkButton()->toolTip(), PurchaseTexts::kUnlockPaymentTip);
  int stored = 0;
  for (const Payment& held : world.state().payments) stored += !held.deleted && held.partyId == partyId;
  EXPECT_EQ(stored, 1);
  EXPECT_DOUBLE_EQ(world.balance(partyId), 200 + 300 - 50 - 120);
  world.window.resize(800, 600);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("purchases"), QStringLiteral("sheet_payment_stored_800x600"));
}

}  // namespace
