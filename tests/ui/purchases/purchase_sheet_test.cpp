// The purchase sheet over the real business state: rows typed and saved through the cards, their
// stock, journal, items and the party's balance in step after each; Edit in and out of stock and
// its refusal once sales took of the stock; the autosave's queued rerun, an incomplete row keeping
// its stored line and a newer stored version adopted without losing a typed row; a row delete with
// its Undo; and the payment rows to the party.

#include "purchase_sheet_world.h"

#include "records/factory_expense.h"
#include "ui/kit/image_preview_dialog.h"
#include "records/customer.h"
#include "records/review_status.h"
#include "records/sale.h"
#include "ui/kit/theme_colors.h"
#include "ui/purchases/purchase_texts.h"

#include <QLabel>

namespace {

// Expected both when Edit and when Delete is refused, because either one would have to take out
// stock that a sale has already used.
const QString kSold = QStringLiteral("Items already sold, please delete sale rows first.");

// The fill of a row's Save Row / Edit button as it is drawn, beside its text.
QRgb saveButtonFill(PurchaseRowCard* card) {
  // The pixel is taken 6 in from the left edge at half height, clear of the button's text.
  // RGB_MASK drops the alpha, so the result compares only with a theme colour masked the same way.
  const QImage image = card->saveButton()->grab().toImage();
  return image.pixel(6, image.height() / 2) & RGB_MASK;
}

// Sells `quantity` of the product to a customer through the sale operation.
void sell(AppState& state, const QString& product, double quantity) {
  // Adds the customer on every call, so a second call in one world would make a second "Asad", and
  // the loop below would settle on the last live one.
  runTask(state.customerOperations.addCustomer(QStringLiteral("Asad"), QStringLiteral("0301"), std::nullopt));
  QString customerId;
  // The sale needs the customer's id, which is found by name among the live customers in the
  // state; with no match it stays empty.
  for (const Customer& customer : state.customers)
    if (!customer.deleted && customer.name == QStringLiteral("Asad")) customerId = customer.customerId;
  SaleLine line = SaleLine::create();
  line.itemName = product;
  line.quantity = quantity;
  line.rate = 20;
  line.isSaved = true;
  line.dateTime = DateTime::now();
  Sale sale = Sale::create();
  sale.customerId = customerId;
  sale.customerName = QStringLiteral("Asad");
  sale.lines = {line};
  sale.date = DateTime::now();
  runTask(state.saleOperations.addSale(sale));
}

// Three rows cover the three cases: stocked and unpaid (Yarn), stocked and part paid (Rice), and
// kept out of inventory (Freight). Every place that holds a figure for them must then agree.
TEST(PurchaseSheet, ThreeRowsSavedOneByOneAgreeWithStockJournalItemsAndBalance) {
  PurchaseSheetWorld world;
  world.startOwner();
  const QString partyId = world.addParty(QStringLiteral("Noor Yarn"));
  PurchaseSheetPage* sheet = world.openFor(partyId);
  EXPECT_EQ(sheet->purchase().receiptNo, 1);
  ASSERT_EQ(sheet->sheetRows().size(), 1);
  EXPECT_TRUE(PurchaseSheetRules::isBlankDraft(*world.topRow())) << "a blank row waits on top";

  // The switch is pressed before any typing, so the waiting blank row takes the setting and the
  // Yarn row made from it goes to stock.
  QTest::mouseClick(sheet->addToInventorySwitch(), Qt::LeftButton);
  EXPECT_TRUE(sheet->addToInventoryDefault());
  EXPECT_TRUE(world.blankRow()->addToInventory) << "the switch reaches the blank row";
  EXPECT_TRUE(world.state().purchaseAddToInventoryNotifier.value()) << "and is remembered";

  // The typed values run product, quantity, rate, pay, sale price. Pay is left empty here, so the
  // whole 10 x 5 = 50 stays owed to the party.
  const SheetRowPtr yarn = world.addAndSave({QStringLiteral("Yarn"), QStringLiteral("10"), QStringLiteral("5"),
                                             QString(), QStringLiteral("8")});
  ASSERT_NE(yarn, nullptr);
  EXPECT_TRUE(yarn->isSaved);
  EXPECT_TRUE(yarn->syncedToInventory);
  const QString purchaseId = sheet->purchase().purchaseId;
  ASSERT_NE(world.storedLine(purchaseId, yarn->lineId), nullptr) << "the first saved row stores the purchase";
  EXPECT_TRUE(world.storedLine(purchaseId, yarn->lineId)->isSaved);
  EXPECT_DOUBLE_EQ(world.batchStock(QStringLiteral("Yarn")), 10);

  // 4 x 25 = 100 with 30 paid at once, so this row adds 70 to the balance but 100 to the total.
  const SheetRowPtr rice = world.addAndSave({QStringLiteral("Rice"), QStringLiteral("4"), QStringLiteral("25"),
                                             QStringLiteral("30"), QStringLiteral("30")});
  // Turning the switch off reaches the blank row waiting now. Yarn and Rice are already saved and
  // must keep their stock, which the loop below confirms.
  QTest::mouseClick(sheet->addToInventorySwitch(), Qt::LeftButton);
  EXPECT_FALSE(world.blankRow()->addToInventory);
  // With inventory off a row saves without a sale price; SaveRowChecksComeBeforeAnyStore shows the
  // same gap being refused when it is on.
  const SheetRowPtr freight =
      world.addAndSave({QStringLiteral("Freight"), QStringLiteral("1"), QStringLiteral("200")});
  ASSERT_TRUE(rice && freight);
  EXPECT_TRUE(freight->isSaved);
  EXPECT_FALSE(freight->syncedToInventory);

  // The batches, the journal and the item record hold the stock separately, so each is checked
  // against the same figure. Agreement in one says nothing about the other two.
  const struct {
    QString product;
    double stock;
  } expected[] = {{QStringLiteral("Yarn"), 10}, {QStringLiteral("Rice"), 4}};
  for (const auto& c : expected) {
    SCOPED_TRACE(c.product.toStdString());
    EXPECT_DOUBLE_EQ(world.batchStock(c.product), c.stock);
    EXPECT_EQ(world.liveBatches(c.product), 1) << "one batch per row";
    EXPECT_DOUBLE_EQ(world.journalStock(c.product), c.stock);
    // Comparing with an optional makes a missing item fail the check instead of being
    // dereferenced.
    EXPECT_EQ(world.itemQuantity(c.product), std::optional<double>(c.stock));
  }
  EXPECT_EQ(world.liveBatches(QStringLiteral("Freight")), 0) << "a row not for inventory moves no stock";
  EXPECT_FALSE(world.itemQuantity(QStringLiteral("Freight")).has_value());
  EXPECT_EQ(world.held(purchaseId)->lines.size(), 3);
  // Yarn 50, Rice 100 and Freight 200, less the 30 paid on Rice, leave 320. The sheet's labels
  // below must show the same: 350.00 in total, 320.00 still owed.
  EXPECT_DOUBLE_EQ(world.balance(partyId), 50 + 100 + 200 - 30);
  EXPECT_EQ(sheet->totalLabel()->text(), QStringLiteral("350.00"));
  EXPECT_EQ(sheet->balanceLabel()->text(), QStringLiteral("320.00"));
}

// The row goes through Edit and Save Row twice, then a sale is made and a third Edit must be
// refused. The same button does both jobs, so what a press means depends on whether the row is
// saved at that moment.
TEST(PurchaseSheet, EditTakesStockOutAndSaveRowPutsTheNewQuantityInUntilSalesTookOfIt) {
  PurchaseSheetWorld world;
  world.startOwner();
  const QString partyId = world.addParty(QStringLiteral("Noor Yarn"));
  PurchaseSheetPage* sheet = world.openFor(partyId);
  sheet->setAddToInventoryDefault(true);
  SheetRowPtr row = world.addAndSave({QStringLiteral("Yarn"), QStringLiteral("10"), QStringLiteral("5"), QString(),
                                      QStringLiteral("8")});
  ASSERT_NE(row, nullptr);
  const QString purchaseId = sheet->purchase().purchaseId;
  // The line id outlives the edits, so the row is looked up by it after each press instead of
  // relying on the pointer from the first save.
  const QString lineId = row->lineId;

  // One quantity below the first 10 and one above the 6 before it, so the stock is seen both to
  // shrink (10, 0, 6) and to grow (6, 0, 12).
  for (const double quantity : {6.0, 12.0}) {
    SCOPED_TRACE(quantity);
    world.pressSaveOrEdit(sheet->rowOf(lineId));
    row = sheet->rowOf(lineId);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isSaved) << "Edit unlocks the row";
    // The unlock must reach the stored line too, not just the row on the sheet. Otherwise the
    // store would hold a saved line whose stock is gone.
    EXPECT_FALSE(world.storedLine(purchaseId, lineId)->isSaved);
    EXPECT_DOUBLE_EQ(world.batchStock(QStringLiteral("Yarn")), 0) << "and takes its stock out with it";
    PurchaseRowCard* card = world.cardOf(row);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->saveButton()->text(), PurchaseTexts::kSaveRow);
    EXPECT_EQ(saveButtonFill(card), theme_colors::kBlue700 & RGB_MASK) << "the button the row had as Edit turns blue";
    PurchaseSheetWorld::typeInto(card->quantityField(), QString::number(quantity));
    world.pressSaveOrEdit(row);
    EXPECT_TRUE(sheet->rowOf(lineId)->isSaved);
    EXPECT_DOUBLE_EQ(world.storedLine(purchaseId, lineId)->quantity, quantity);
    EXPECT_DOUBLE_EQ(world.batchStock(QStringLiteral("Yarn")), quantity);
    EXPECT_EQ(world.liveBatches(QStringLiteral("Yarn")), 1);
    // The journal has to net to the new quantity. If Edit left the old entry uncancelled, the
    // first round would give 10 + 6 = 16 instead of 6.
    EXPECT_DOUBLE_EQ(world.journalStock(QStringLiteral("Yarn")), quantity);
    EXPECT_EQ(world.itemQuantity(QStringLiteral("Yarn")), std::optional<double>(quantity));
  }

  // Takes 3 of the 12 in stock, which is enough to make the row's stock impossible to withdraw
  // whole.
  sell(world.state(), QStringLiteral("Yarn"), 3);
  world.pressSaveOrEdit(sheet->rowOf(lineId));
  EXPECT_EQ(world.snack(), kSold);
  EXPECT_TRUE(sheet->rowOf(lineId)->isSaved) << "the row stays saved and locked";
  EXPECT_TRUE(world.storedLine(purchaseId, lineId)->isSaved);
  // 12 - 3 = 9 shows that the refusal came before any stock moved; an Edit that went through would
  // have left something else.
  EXPECT_DOUBLE_EQ(world.batchStock(QStringLiteral("Yarn")), 9);
  // The refusal must leave the card as it was too: field locked, button still reading Edit and
  // still grey.
  PurchaseRowCard* card = world.cardOf(sheet->rowOf(lineId));
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->quantityField()->isEnabled());
  EXPECT_EQ(card->saveButton()->text(), PurchaseTexts::kEdit);
  EXPECT_EQ(saveButtonFill(card), theme_colors::kGrey700 & RGB_MASK);
}

// Each case fails one check and is typed over the last in the same top row, which stays there
// because nothing was saved. The purchase must not be in the state after any of them.
TEST(PurchaseSheet, SaveRowChecksComeBeforeAnyStore) {
  PurchaseSheetWorld world;
  world.startOwner();
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Yarn")));
  // The second case depends on this: a sale price is asked for when the row goes to inventory.
  sheet->setAddToInventoryDefault(true);
  // The first case lacks a quantity, the second a sale price. The third has both, but its pay of
  // 10.5 is above the total of 2 x 5 = 10.
  const struct {
    TypedRow typed;
    QString message;
  } cases[] = {
      {{QStringLiteral("Yarn"), QString(), QStringLiteral("5")}, QStringLiteral("Please enter valid product, qty, and rate")},
      {{QStringLiteral("Yarn"), QStringLiteral("2"), QStringLiteral("5")},
       QStringLiteral("Please enter sale price when adding to inventory")},
      {{QStringLiteral("Yarn"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10.5"), QStringLiteral("8")},
       QStringLiteral("Pay amount cannot exceed total (10.00)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const SheetRowPtr row = world.topRow();
    world.type(row, c.typed);
    world.pressSaveOrEdit(row);
    EXPECT_EQ(world.snack(), c.message);
    EXPECT_FALSE(row->isSaved);
    // An index of -1 means the state holds no purchase under the sheet's id, so a refused row does
    // not leave an empty purchase behind.
    EXPECT_EQ(world.state().purchaseOperations.indexOf(sheet->purchase().purchaseId), -1) << "nothing stored";
  }
}

// Starts from 12 x 10 = 120 with 100 paid. A quantity of 5 would bring the total to 50, below the
// pay, so the edit is undone with a message.
TEST(PurchaseSheet, TheQuantityGuardKeepsTheTotalAboveThePay) {
  PurchaseSheetWorld world;
  world.startOwner();
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Yarn")));
  const SheetRowPtr row = world.topRow();
  world.type(row, {QStringLiteral("Yarn"), QStringLiteral("12"), QStringLiteral("10"), QStringLiteral("100")});
  PurchaseRowCard* card = world.cardOf(row);
  ASSERT_NE(card, nullptr);
  PurchaseSheetWorld::typeInto(card->quantityField(), QStringLiteral("5"));
  world.settle();
  EXPECT_EQ(world.snack(), QStringLiteral("Qty would reduce total to 50.00, which is less than paid (100.00). "
                                          "Clear pay amount first."));
  // Both the field and the row behind it must return to 12; if just one did, the card would show a
  // figure other than the one that gets saved.
  EXPECT_EQ(card->quantityField()->text(), QStringLiteral("12"));
  EXPECT_EQ(row->quantityText, QStringLiteral("12"));
  // The total tile fills the pay with the total.
  QTest::mouseClick(card->totalButton(), Qt::LeftButton);
  // The pay typed before, 100, is replaced by the full 12 x 10 = 120, which is the most the pay
  // check allows.
  EXPECT_EQ(card->payField()->text(), QStringLiteral("120.00"));
  EXPECT_EQ(sheet->totalLabel()->text(), QStringLiteral("120.00"));
}

TEST(PurchaseSheet, AutosaveRerunsOnceKeepsStoredLinesAndAdoptsANewerVersionWithoutLosingTypedRows) {
  PurchaseSheetWorld world;
  world.startOwner();
  const QString partyId = world.addParty(QStringLiteral("Noor Yarn"));
  PurchaseSheetPage* sheet = world.openFor(partyId);
  // This row of 2 x 50 = 100 stays saved throughout and is the one that a newer stored version
  // changes later on.
  const SheetRowPtr saved = world.addAndSave({QStringLiteral("Dye"), QStringLiteral("2"), QStringLiteral("50")});
  ASSERT_NE(saved, nullptr);
  const QString purchaseId = sheet->purchase().purchaseId;

  // A complete row, not saved: the autosave stores it as an unsaved line.
  QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
  world.settle();
  const SheetRowPtr draft = world.topRow();
  world.type(draft, {QStringLiteral("Salt"), QStringLiteral("3"), QStringLiteral("10")});
  // The version counter is the measure of how many stores happen from here on, so it is read
  // before the first autosave starts.
  const std::int64_t before = world.state().purchasesVersion.value();
  bool first = false;
  bool second = false;
  bool third = false;
  // The page and the flag go in as parameters, not captures: parameters are copied into the
  // coroutine's frame, while captures would vanish with the temporary lambda at the end of this
  // statement.
  spawn([](PurchaseSheetPage* page, bool* done) -> Task<> {
    co_await page->autosave();
    *done = true;
  }(sheet, &first));
  // Tells whether the first save is still under way after spawn returns. If it finished at once
  // there is nothing to queue behind, and the count of stores below is not checked.
  const bool running = sheet->isSaving();
  // Typed while that save runs, then asked for twice: one more save stores it.
  draft->quantityText = QStringLiteral("4");
  // Both requests arrive during the first save and must share one rerun. Three calls then raise
  // the version by 2, not 3.
  for (bool* done : {&second, &third})
    spawn([](PurchaseSheetPage* page, bool* finished) -> Task<> {
      co_await page->autosave();
      *finished = true;
    }(sheet, done));
  // The flags live on this stack frame and the coroutines write to them, so all three must finish
  // before the test goes on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first && second && third; }, 10000));
  if (running) {
    EXPECT_EQ(world.state().purchasesVersion.value() - before, 2) << "the save and one rerun";
  }
  ASSERT_NE(world.storedLine(purchaseId, draft->lineId), nullptr);
  // The first save may have stored 3. Finding 4 shows that the rerun read the row again instead of
  // repeating what it had first gathered.
  EXPECT_DOUBLE_EQ(world.storedLine(purchaseId, draft->lineId)->quantity, 4) << "the request made meanwhile ran";
  EXPECT_FALSE(world.storedLine(purchaseId, draft->lineId)->isSaved);

  // An incomplete row keeps what was stored for it.
  PurchaseRowCard* card = world.cardOf(sheet->rowOf(draft->lineId));
  ASSERT_NE(card, nullptr);
  // Emptying the quantity makes the row incomplete. The autosave must still succeed and leave the
  // stored 4 alone, neither dropping the line nor storing a zero.
  PurchaseSheetWorld::typeInto(card->quantityField(), QString());
  EXPECT_TRUE(runTask(sheet->autosave()));
  EXPECT_DOUBLE_EQ(world.storedLine(purchaseId, draft->lineId)->quantity, 4);

  // A newer version stored elsewhere (a sync): the saved row follows it, the typed row stays.
  QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
  world.settle();
  const SheetRowPtr typed = world.topRow();
  // Chalk has no rate yet, so it is incomplete and exists on the sheet alone. That makes it the
  // row most easily lost when another version is taken in.
  world.type(typed, {QStringLiteral("Chalk"), QStringLiteral("7"), QString()});
  // Dye's 2 x 50 is all that counts: Salt has no quantity now and Chalk no rate.
  EXPECT_EQ(sheet->totalLabel()->text(), QStringLiteral("100.00")) << "the rows' totals as typed";
  // Works on a copy, so the held purchase does not change until the whole new version is stored
  // under the same id.
  Purchase elsewhere = *world.held(purchaseId);
  for (PurchaseLine& line : elsewhere.lines)
    if (line.lineId == saved->lineId) line.price = 60;
  runTask(world.state().purchaseOperations.addPurchase(elsewhere));
  world.settle();
  ASSERT_NE(sheet->rowOf(saved->lineId), nullptr);
  // The new price comes back through the stored number, so the text is "60.0" rather than the "60"
  // someone might type.
  EXPECT_EQ(sheet->rowOf(saved->lineId)->rateText, QStringLiteral("60.0"));
  ASSERT_NE(sheet->rowOf(typed->lineId), nullptr) << "the typed row is not lost";
  EXPECT_EQ(sheet->rowOf(typed->lineId)->product, QStringLiteral("Chalk"));
  EXPECT_EQ(sheet->rowOf(typed->lineId)->quantityText, QStringLiteral("7"));
  // 2 x 60 = 120. Salt still adds nothing here, though its stored line has 4 x 10 = 40, so its
  // emptied field was not overwritten.
  EXPECT_EQ(sheet->totalLabel()->text(), QStringLiteral("120.00")) << "the adopted row's total, not the one before";
  // Chalk now counts 7 x 3 = 21, and 120 + 21 = 141. The adopted row and a freshly typed one add
  // up in the same total.
  world.type(sheet->rowOf(typed->lineId), {QStringLiteral("Chalk"), QStringLiteral("7"), QStringLiteral("3")});
  EXPECT_EQ(sheet->totalLabel()->text(), QStringLiteral("141.00")) << "a rate typed after the adoption";
}

// Deleting a row touches the stored line, its stock and any expense line tied to it; Undo must
// bring back all of them under the same line id. Rice then shows the delete refused after a sale.
TEST(PurchaseSheet, ADeletedRowComesBackWholeOnUndoAndASoldRowIsNotDeleted) {
  PurchaseSheetWorld world;
  world.startOwner();
  const QString partyId = world.addParty(QStringLiteral("Noor Yarn"));
  PurchaseSheetPage* sheet = world.openFor(partyId);
  sheet->setAddToInventoryDefault(true);
  const SheetRowPtr yarn = world.addAndSave({QStringLiteral("Yarn"), QStringLiteral("10"), QStringLiteral("5"),
                                             QString(), QStringLiteral("8")});
  const SheetRowPtr rice = world.addAndSave({QStringLiteral("Rice"), QStringLiteral("4"), QStringLiteral("25"),
                                             QString(), QStringLiteral("30")});
  ASSERT_TRUE(yarn && rice);
  const QString purchaseId = sheet->purchase().purchaseId;
  const QString lineId = yarn->lineId;
  // The expense line is tied by purchase id and line id together, which is how the delete below
  // can find it.
  ExpenseLine tied = ExpenseLine::create(QStringLiteral("Freight"), 50);
  tied.linkedPurchaseId = purchaseId;
  tied.linkedPurchaseLineId = lineId;
  runTask(world.state().expenseOperations.addFactoryExpense(
      FactoryExpense::create(DateTime::now(), {tied}, QStringLiteral("e1"))));
  // Also answers true when the expense sheet is not found, so the check after Undo, which needs
  // false, is the one that proves the sheet is still there with its line live.
  const auto tiedLineDeleted = [&world] {
    for (const FactoryExpense& sheetOfExpenses : world.state().factoryExpenses)
      if (sheetOfExpenses.factoryExpenseId == QStringLiteral("e1")) return sheetOfExpenses.lines.first().deleted;
    return true;
  };

  world.clickPainted(sheet->rowOf(lineId), PurchaseRowActions::kDelete);
  world.waitForRows();
  // The delete runs on after the click, so the test waits for its message before reading any
  // store.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == QStringLiteral("Row deleted"); }, 5000));
  EXPECT_EQ(sheet->rowOf(lineId), nullptr);
  EXPECT_EQ(world.storedLine(purchaseId, lineId), nullptr);
  EXPECT_DOUBLE_EQ(world.batchStock(QStringLiteral("Yarn")), 0);
  EXPECT_TRUE(tiedLineDeleted());

  // The button is found by its text among the visible ones, as the snack bar host may also hold
  // hidden buttons from other messages.
  QPushButton* undo = nullptr;
  for (QPushButton* button : world.snackBars->findChildren<QPushButton*>())
    if (button->isVisible() && button->text() == QStringLiteral("Undo")) undo = button;
  ASSERT_NE(undo, nullptr);
  QTest::mouseClick(undo, Qt::LeftButton);
  world.waitForRows();
  // The row must return under its old line id; a copy with a new id would lose the tie from the
  // expense line.
  ASSERT_NE(sheet->rowOf(lineId), nullptr);
  EXPECT_TRUE(sheet->rowOf(lineId)->isSaved);
  ASSERT_NE(world.storedLine(purchaseId, lineId), nullptr);
  EXPECT_DOUBLE_EQ(world.batchStock(QStringLiteral("Yarn")), 10);
  EXPECT_EQ(world.liveBatches(QStringLiteral("Yarn")), 1) << "the stock comes back as one batch";
  // The journal must net to 10 after going out and back in: 0 would mean the return was not
  // recorded, 20 that the removal was not.
  EXPECT_DOUBLE_EQ(world.journalStock(QStringLiteral("Yarn")), 10);
  EXPECT_FALSE(tiedLineDeleted()) << "the expense line comes back";

  // One of the 4 is sold, leaving 3. The refused delete below must leave the row, its stored line
  // and those 3 in place.
  sell(world.state(), QStringLiteral("Rice"), 1);
  world.clickPainted(sheet->rowOf(rice->lineId), PurchaseRowActions::kDelete);
  world.waitForRows();
  EXPECT_EQ(world.snack(), kSold);
  EXPECT_NE(sheet->rowOf(rice->lineId), nullptr);
  EXPECT_NE(world.storedLine(purchaseId, rice->lineId), nullptr);
  EXPECT_DOUBLE_EQ(world.batchStock(QStringLiteral("Rice")), 3);
}

// The purchase of 10 x 50 puts 500 on the party's balance, and every payment below is measured
// against that.
TEST(PurchaseSheet, APaymentEditedUntickedAndTickedAgainStaysOnePayment) {
  PurchaseSheetWorld world;
  world.startOwner();
  const QString partyId = world.addParty(QStringLiteral("Noor Yarn"));
  PurchaseSheetPage* sheet = world.openFor(partyId);
  world.addAndSave({QStringLiteral("Dye"), QStringLiteral("10"), QStringLiteral("50")});
  ASSERT_DOUBLE_EQ(world.balance(partyId), 500);
  // Counts the party's payments that are not deleted, so a replaced payment left live would show
  // up as a second one.
  const auto partyPayments = [&world, &partyId] {
    QList<Payment> live;
    for (const Payment& payment : world.state().payments)
      if (!payment.deleted && payment.partyId == partyId) live.append(payment);
    return live;
  };

  QTest::mouseClick(sheet->addPaymentButton(), Qt::LeftButton);
  world.settle();
  ASSERT_EQ(sheet->paymentRows().size(), 1);
  const SheetPaymentPtr row = sheet->paymentRows().first();
  PurchasePaymentCard* card = sheet->paymentCardOf(row);
  ASSERT_NE(card, nullptr);
  // Empty and zero are both refused as no amount. 500.01 is a hundredth above the 500 owed, so it
  // tests the limit itself.
  const struct {
    QString amount;
    QString refusal;
  } refused[] = {{QString(), QStringLiteral("Enter a valid payment amount")},
                 {QStringLiteral("0"), QStringLiteral("Enter a valid payment amount")},
                 {QStringLiteral("500.01"), QStringLiteral("Amount exceeds pending balance (500.00)")}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.amount.toStdString());
    PurchaseSheetWorld::typeInto(card->amountField(), c.amount);
    QTest::mouseClick(card->checkButton(), Qt::LeftButton);
    world.settle();
    EXPECT_EQ(world.snack(), c.refusal);
    EXPECT_FALSE(row->row.isSaved);
  }

  // The second balance is 500 - 250 = 250. If the first payment of 200 still counted, it would be
  // 50.
  const struct {
    QString amount;
    double balance;
  } steps[] = {{QStringLiteral("200"), 300}, {QStringLiteral("250"), 250}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.amount.toStdString());
    // The card is asked for again after each change of the row's state, so the clicks go to the
    // card the sheet shows now.
    card = sheet->paymentCardOf(row);
    ASSERT_NE(card, nullptr);
    // Skipped in the first round, where the row has not been ticked yet; in the second it unlocks
    // the 200 before 250 is typed.
    if (row->row.isSaved) {
      QTest::mouseClick(card->checkButton(), Qt::LeftButton);  // unlocks it; the payment stays
      world.settle();
      EXPECT_FALSE(row->row.isSaved);
      // Unticking opens the row for editing without withdrawing the payment, so the party's
      // account does not lose it while the amount is being changed.
      EXPECT_EQ(partyPayments().size(), 1);
      card = sheet->paymentCardOf(row);
    }
    PurchaseSheetWorld::typeInto(card->amountField(), step.amount);
    QTest::mouseClick(card->checkButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->row.isSaved; }, 5000));
    EXPECT_EQ(partyPayments().size(), 1) << "never two";
    EXPECT_DOUBLE_EQ(world.balance(partyId), step.balance);
  }
  // The row must point at the one live payment, since a later edit or delete from the sheet has to
  // reach that same record.
  EXPECT_EQ(partyPayments().first().paymentId, row->row.paymentId.value_or(QString()));

  card = sheet->paymentCardOf(row);
  QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->paymentRows().isEmpty(); }, 5000));
  EXPECT_TRUE(partyPayments().isEmpty());
  // Deleting the payment row gives back the full 500, so nothing of either amount remains on the
  // balance.
  EXPECT_DOUBLE_EQ(world.balance(partyId), 500);
}

}  // namespace

namespace {

// A staff user's sheet: the first save makes the purchase, a later change of it waits for the
// owner as a pending edit with the rows and stock as the staff user saved them; the owner's
// decision ends the review.
TEST(PurchaseSheet, AStaffUsersChangeOfTheirPurchaseWaitsForTheOwner) {
  PurchaseSheetWorld world;
  world.startStaff({QStringLiteral("parties.view"), QStringLiteral("parties.create"), QStringLiteral("purchases.view"),
                    QStringLiteral("purchases.create"), QStringLiteral("purchases.update")});
  const QString partyId = world.addParty(QStringLiteral("Noor Yarn"));
  // An empty id would mean the staff user could not add the party, and everything after it would
  // fail for the wrong reason.
  ASSERT_FALSE(partyId.isEmpty());
  PurchaseSheetPage* sheet = world.openFor(partyId);
  const SheetRowPtr dye = world.addAndSave({QStringLiteral("Dye"), QStringLiteral("2"), QStringLiteral("50")});
  ASSERT_NE(dye, nullptr);
  const QString purchaseId = sheet->purchase().purchaseId;
  ASSERT_NE(world.held(purchaseId), nullptr);
  EXPECT_EQ(world.held(purchaseId)->reviewStatus, 0) << "a new purchase needs no decision";

  // The purchase is already stored, so saving a second row counts as a change to it and not as a
  // new purchase.
  const SheetRowPtr salt = world.addAndSave({QStringLiteral("Salt"), QStringLiteral("3"), QStringLiteral("10")});
  ASSERT_NE(salt, nullptr);
  EXPECT_TRUE(salt->isSaved);
  EXPECT_EQ(world.held(purchaseId)->reviewStatus, code(ReviewStatus::pendingEdit));
  ASSERT_NE(world.storedLine(purchaseId, salt->lineId), nullptr);
  // 2 x 50 + 3 x 10 = 130: the waiting row already counts in the party's balance before the owner
  // decides.
  EXPECT_DOUBLE_EQ(world.balance(partyId), 100 + 30);

  // The same world goes on as the owner, so the decision is made on the purchase the staff user
  // left pending.
  world.startOwner();
  // Despite its name, this ends the wait by accepting the purchase as it stands: the status
  // returns to 0 and the Salt row remains.
  runTask(world.state().purchaseReview.restorePurchase(purchaseId));
  ASSERT_NE(world.held(purchaseId), nullptr);
  EXPECT_EQ(world.held(purchaseId)->reviewStatus, 0);
  EXPECT_NE(world.storedLine(purchaseId, salt->lineId), nullptr) << "the owner kept the change";
}

}  // namespace

// Folded rows cost no widget: they are painted, and their controls are pressed through the list.
// A saved row's total is no control (its pay is locked); a folded row still being typed fills its
// pay from the total; the arrow unfolds a row into its card.
TEST(PurchaseSheet, FoldedRowsArePaintedAndPressedThroughTheList) {
  PurchaseSheetWorld world;
  world.startOwner();
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Yarn")));
  const SheetRowPtr yarn = world.addAndSave({QStringLiteral("Yarn"), QStringLiteral("10"), QStringLiteral("5")});
  ASSERT_NE(yarn, nullptr);
  // The blank row left after the first save is typed into but not saved, giving one saved and one
  // unsaved folded row to compare.
  const SheetRowPtr dye = world.blankRow();
  world.type(dye, {QStringLiteral("Dye"), QStringLiteral("4"), QStringLiteral("25.5")});
  QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
  world.settle();
  ASSERT_FALSE(dye->isExpanded) << "Add Row folds the row being typed";

  for (const SheetRowPtr& row : {yarn, dye}) {
    SCOPED_TRACE(row->product.toStdString());
    // Both rows paint the same four controls in the same order, the saved one included. Its pay
    // control is painted but disabled, as the loop below checks.
    EXPECT_EQ(world.paintedActionNames(row),
              (QStringList{PurchaseRowActions::kExpand, PurchaseRowActions::kFillPay, PurchaseRowActions::kReceipt,
                           PurchaseRowActions::kDelete}));
    EXPECT_EQ(sheet->cardOf(row->lineId), nullptr) << "a folded row has no card widget";
    for (const PaintedAction& action : world.paintedActions(row)) {
      if (action.action.name == PurchaseRowActions::kFillPay) {
        EXPECT_EQ(action.action.enabled, !row->isSaved) << "only a row being typed fills its pay";
      }
    }
  }

  // 4 x 25.5 = 102, written to the row while it stays folded, so no card has to be built for it.
  world.clickPainted(dye, PurchaseRowActions::kFillPay);
  EXPECT_EQ(dye->payText, QStringLiteral("102.00"));
  EXPECT_FALSE(dye->isExpanded);
  // The click lands on a disabled control, and the pay must stay empty rather than become 50.00.
  world.clickPainted(yarn, PurchaseRowActions::kFillPay);
  EXPECT_TRUE(yarn->payText.isEmpty()) << "a saved row's pay stays as stored";

  world.clickPainted(yarn, PurchaseRowActions::kExpand);
  world.settle();
  EXPECT_TRUE(yarn->isExpanded);
  PurchaseRowCard* card = sheet->cardOf(yarn->lineId);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(world.paintedActionNames(yarn).isEmpty()) << "an unfolded row is its card";
  QTest::mouseClick(card->foldButton(), Qt::LeftButton);
  world.settle();
  EXPECT_FALSE(yarn->isExpanded);
  EXPECT_EQ(sheet->cardOf(yarn->lineId), nullptr) << "folded again, the row is painted again";
}

// A painted row shows the row at its place as rows come (Add Row), go (a delete) and change (a
// typed row filled from its total): never a neighbour's texts nor the row as it was.
TEST(PurchaseSheet, PaintedRowsShowTheirOwnRowAsRowsComeGoAndChange) {
  PurchaseSheetWorld world;
  world.startOwner();
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Yarn")));
  QList<SheetRowPtr> saved;
  for (const QString& product : {QStringLiteral("Yarn"), QStringLiteral("Dye"), QStringLiteral("Wool")})
    saved << world.addAndSave({product, QStringLiteral("2"), QStringLiteral("7")});
  const SheetRowPtr typed = world.blankRow();
  world.type(typed, {QStringLiteral("Silk"), QStringLiteral("3"), QStringLiteral("4")});
  QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
  world.settle();
  // A painted row has no widget to read, so the list is moved to it and its accessible description
  // is read. The current record is checked first, or the text could belong to another row.
  const auto shownFor = [&](const SheetRowPtr& row) {
    const QString id = PurchaseSheetPage::rowEntryId(row->lineId);
    sheet->list()->focusRecord(id);
    world.settle();
    EXPECT_EQ(sheet->list()->currentRecord(), id);
    return sheet->list()->accessibleDescription();
  };
  const auto expectShown = [&](const SheetRowPtr& row, const QString& pay) {
    SCOPED_TRACE(row->product.toStdString());
    const QString shown = shownFor(row);
    EXPECT_TRUE(shown.startsWith(row->product + QStringLiteral(", "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Pay: ") + pay)) << shown.toStdString();
  };

  // Every row is read once before anything changes, so a text kept from this pass would be caught
  // in the checks after the delete and the fill.
  for (const SheetRowPtr& row : saved) expectShown(row, QStringLiteral("0.00"));
  expectShown(typed, QStringLiteral("0.00"));

  // The middle saved row is removed because that shifts its neighbours' places, which is when a
  // row could show another's text.
  world.clickPainted(saved[1], PurchaseRowActions::kDelete);
  world.waitForRows();
  ASSERT_EQ(sheet->rowOf(saved[1]->lineId), nullptr);
  world.clickPainted(typed, PurchaseRowActions::kFillPay);
  world.settle();
  for (const SheetRowPtr& row : {saved[0], saved[2]}) expectShown(sheet->rowOf(row->lineId), QStringLiteral("0.00"));
  // 3 x 4 = 12, filled while the row was folded. Its description must change from the 0.00 read
  // earlier.
  expectShown(typed, QStringLiteral("12.00"));
}

// A purchase's stored lines open newest first (at one instant in their stored order, under the new
// blank row), whether they were stored in that order or not, and each row shows its own quantity:
// values that print alike keep their own texts, equal values the same text.
TEST(PurchaseSheet, StoredLinesOpenNewestFirstWithTheirOwnFigures) {
  // The id doubles as the product name, and the hour is fixed, so two lines of the same day share
  // one instant and only their stored order can separate them.
  const auto line = [](const char* id, int day, double quantity) {
    PurchaseLine stored = PurchaseLine::create(QString::fromLatin1(id));
    stored.product = QString::fromLatin1(id);
    stored.category = QStringLiteral("Bag");
    stored.quantity = quantity;
    stored.price = 2;
    stored.isSaved = true;
    stored.dateTime = DateTime::local(2026, 3, day, 9);
    return stored;
  };
  // In binary floating point 0.1 + 0.2 is slightly more than 0.3. Line "b" would look like "a" if
  // rounded for display, yet needs its own longer text.
  const QList<PurchaseLine> lines{line("a", 2, 0.3), line("b", 3, 0.1 + 0.2), line("c", 1, 0.3), line("d", 3, 5),
                                  line("e", 2, 0.3)};
  // Day 3 holds b and d, day 2 holds a and e, day 1 holds c. Within a day the stored order
  // decides, so b comes before d and a before e.
  const QStringList newestFirst{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("e"),
                                QStringLiteral("c")};
  const QHash<QString, QString> quantityTexts{{QStringLiteral("a"), QStringLiteral("0.3")},
                                              {QStringLiteral("b"), QStringLiteral("0.30000000000000004")},
                                              {QStringLiteral("c"), QStringLiteral("0.3")},
                                              {QStringLiteral("d"), QStringLiteral("5.0")},
                                              {QStringLiteral("e"), QStringLiteral("0.3")}};
  // The same lines already in the expected order, so the second round checks that sorting leaves a
  // sorted purchase as it is.
  QList<PurchaseLine> ordered;
  for (const QString& id : newestFirst)
    for (const PurchaseLine& stored : lines)
      if (stored.lineId == id) ordered << stored;
  // Each order gets a fresh world, so nothing held for "p1" in the first round can answer for the
  // second.
  for (const QList<PurchaseLine>& stored : {lines, ordered}) {
    PurchaseSheetWorld world;
    world.startOwner();
    const QString partyId = world.addParty(QStringLiteral("Noor Yarn"));
    PurchaseSheetPage* sheet = world.open(Purchase::create(1, DateTime::local(2026, 3, 1), QStringLiteral("Noor Yarn"),
                                                           partyId, stored, QStringLiteral("p1")));
    const QAbstractItemModel* model = sheet->list()->model();
    ASSERT_EQ(model->rowCount(), stored.size() + 1);
    // The first four characters of the model's id are a prefix to the line id and are cut off
    // before the row is looked up.
    EXPECT_FALSE(sheet->rowOf(model->index(0, 0).data(RecordListModel::IdRole).toString().mid(4))->isSaved)
        << "the blank row comes first";
    QStringList shown;
    for (int row = 1; row < model->rowCount(); ++row) {
      const QString lineId = model->index(row, 0).data(RecordListModel::IdRole).toString().mid(4);
      shown << lineId;
      const SheetRowPtr sheetRow = sheet->rowOf(lineId);
      ASSERT_NE(sheetRow, nullptr) << lineId.toStdString();
      EXPECT_EQ(sheetRow->quantityText, quantityTexts.value(lineId)) << lineId.toStdString();
    }
    EXPECT_EQ(shown, newestFirst);
  }
}

// The category box offers the fixed categories and those of the live items, as the items stand when
// a row is bound: an item's new category is offered by the next row, a deleted item's is not.
TEST(PurchaseSheet, TheCategoryBoxOffersTheLiveItemsCategoriesAsTheyChange) {
  PurchaseSheetWorld world;
  world.startOwner();
  // Writes the items straight to the store, so the state must be refreshed afterwards or the sheet
  // would go on with the items it had.
  const auto storeItems = [&world](QList<Item> items) {
    world.services.store.saveItems(items);
    runTask(world.state().refreshLocalState());
  };
  const Item eggs = Item::create(QStringLiteral("dozen"), QStringLiteral("Eggs"), 10, 4);
  Item old = Item::create(QStringLiteral("Crate"), QStringLiteral("Old Eggs"), 10, 0);
  old.deleted = true;
  storeItems({eggs, old});
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Poultry")));
  const auto offered = [&world] {
    QStringList options;
    const QComboBox* box = world.cardOf(world.topRow())->categoryBox();
    for (int i = 0; i < box->count(); ++i) options << box->itemText(i);
    return options;
  };
  QStringList options = offered();
  EXPECT_TRUE(options.contains(QStringLiteral("Bag")));
  // The lower-case "dozen" sorts behind the categories that begin with a capital, so the order is
  // case-sensitive.
  EXPECT_EQ(options.last(), QStringLiteral("dozen")) << "after every capital";
  EXPECT_FALSE(options.contains(QStringLiteral("Crate"))) << "a deleted item's category";

  // Gives a live item the category of the deleted one, so "Crate" must now appear although "Old
  // Eggs" is still deleted.
  Item crate = Item::create(QStringLiteral("Crate"), QStringLiteral("Eggs in crates"), 300, 2);
  storeItems({eggs, old, crate});
  // The options are gathered when a row is bound, so a new row is needed before the new category
  // can be seen.
  QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
  world.settle();
  options = offered();
  EXPECT_TRUE(options.contains(QStringLiteral("Crate")));
  // Two items carry "Crate", one of them deleted, and the box must still list it once.
  EXPECT_EQ(options.count(QStringLiteral("Crate")), 1);
}

TEST(PurchaseSheet, ARowsReceiptButtonOffersThatRowsReceipt) {
  PurchaseSheetWorld world;
  world.startOwner();
  PurchaseSheetPage* sheet = world.openFor(world.addParty(QStringLiteral("Noor Yarn")));
  const SheetRowPtr row = world.addAndSave({QStringLiteral("Yarn"), QStringLiteral("10"), QStringLiteral("5")});
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(world.paintedActionNames(row).contains(PurchaseRowActions::kReceipt));
  const qsizetype rowsBefore = sheet->sheetRows().size();

  QImage shown;
  // Two dialogs follow the click, first the choice and then the preview. Their answers are queued
  // in that order and before the click, so each is ready when its dialog opens.
  world.dialogs.pressNext(QStringLiteral("Receipt"));
  // The picture is taken before Cancel closes the preview. A failed ASSERT leaves just this
  // lambda, but then the image stays null and the check on it below fails as well.
  world.dialogs.answerNext([&shown](QDialog& dialog) {
    auto* preview = qobject_cast<ImagePreviewDialog*>(&dialog);
    ASSERT_NE(preview, nullptr);
    shown = preview->grab().toImage();
    QTest::mouseClick(preview->cancelButton(), Qt::LeftButton);
  });
  world.clickPainted(row, PurchaseRowActions::kReceipt);
  // No pending answers means that both dialogs really opened and were dealt with.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.pending() == 0; }, 5000));
  world.settle();
  EXPECT_FALSE(shown.isNull()) << "the row's receipt was shown";
  EXPECT_TRUE(world.snack().isEmpty()) << "a cancelled look saves nothing and says nothing";
  EXPECT_EQ(sheet->sheetRows().size(), rowsBefore) << "the sheet is unchanged";
  EXPECT_TRUE(sheet->rowOf(row->lineId)->isSaved);
}
