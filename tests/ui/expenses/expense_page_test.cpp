// The expense sheet as a user works it, over the real state and store: rows typed and saved, a
// row linked through the two-step picker, removal and Undo, broken links, the leave rule, a staff
// user's rows reaching the store, a newer stored copy taken in, and the keyboard through a row.

#include "access/permission_keys.h"
#include "common/screenshots.h"
#include "expense_world.h"
#include "ui/expenses/expense_date_time_dialog.h"
#include "ui/expenses/expense_texts.h"

#include <QCalendarWidget>
#include <QTimeEdit>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include "ui/kit/page_title_bar.h"

namespace {

using PermissionKeys::kExpenseAccess;
using PermissionKeys::kExpensesCreate;
using PermissionKeys::kExpensesView;

// Each test starts a session on its own ExpenseWorld and then opens the sheet. Cards and rows are
// counted from the top, and a new row goes on top, so an index means another row after each
// addRow.
class ExpensePageTest : public ::testing::Test {
protected:
  // Saves the top row with this name and value.
  void saveRow(const QString& name, const QString& value) {
    // The card is looked up again for the click, so the helper does not depend on the same card
    // object surviving the typing.
    world.type(0, name, value);
    world.click(world.card(0)->saveButton());
  }
  void addRow() { world.click(world.page->addRowButton()); }

  ExpenseWorld world;
};

// Covers the whole path from typed text to stored lines. Rows are saved one at a time and the
// sheet is read back from the store at the end, so the test also shows that later saves and the
// link went into the same sheet.
TEST_F(ExpensePageTest, ThreeRowsOneLinkedThroughThePickerAreStoredAsOneSheet) {
  world.startOwner();
  // The two party names differ only in case and must stay two parties. Capital letters sort first,
  // so Acme is expected above acme.
  world.addPurchase(QStringLiteral("acme"), {QStringLiteral("Bolts")}, 1);
  const Purchase steel = world.addPurchase(QStringLiteral("Acme"), {QStringLiteral("Steel"), QStringLiteral("Wire")}, 3);
  ExpensePage* page = world.open();
  ASSERT_EQ(page->sheet().rows().size(), 1) << "a fresh row on top";
  EXPECT_TRUE(world.storedSheets().isEmpty()) << "opening stores no empty sheet";

  saveRow(QStringLiteral("Diesel"), QStringLiteral("120"));
  addRow();
  saveRow(QStringLiteral("Freight"), QStringLiteral("12.50"));
  addRow();
  saveRow(QStringLiteral("Lunch"), QStringLiteral("80"));
  // 120 + 12.50 + 80 = 212.50, shown with two decimals.
  EXPECT_EQ(page->totalLabel()->text(), "Total: 212.50");

  // The link: the party step lists both parties (case-sensitive order), then Acme's saved rows.
  ExpenseRowCard* freight = world.card(1);
  ASSERT_NE(freight, nullptr);
  ASSERT_TRUE(freight->linkButton()->isEnabled());
  world.click(freight->linkButton());
  // The card is fetched again after each step of the picker, so the test does not hold on to a
  // pointer from before the change.
  freight = world.card(1);
  EXPECT_EQ(freight->picker()->heading()->text(), "Select Party");
  ASSERT_EQ(freight->picker()->model()->rowCount(), 2);
  EXPECT_EQ(freight->picker()->model()->card(0).title, "Acme");
  EXPECT_EQ(freight->picker()->model()->card(1).title, "acme");
  saveScreenshot(world.window, QStringLiteral("expenses"), QStringLiteral("link_picker_party_step"));
  world.pick(freight, QStringLiteral("Acme"));
  freight = world.card(1);
  EXPECT_EQ(freight->picker()->heading()->text(), "Select Purchase");
  EXPECT_GE(freight->height(), freight->sizeHint().height()) << "the grown picker is not cut off";
  ASSERT_EQ(freight->picker()->model()->rowCount(), 3) << "the back entry and two rows";
  // Entry 0 leads back to the parties, so the purchase's own rows start at 1, and this one is
  // Steel.
  EXPECT_EQ(freight->picker()->model()->card(1).lines.value(0).text, "Receipt #3 | Qty: 2.0 | ₹25.00");
  saveScreenshot(world.window, QStringLiteral("expenses"), QStringLiteral("link_picker_purchase_step"));
  world.pick(freight, QStringLiteral("Wire"));
  freight = world.card(1);
  EXPECT_FALSE(freight->picker()->isVisible());
  EXPECT_EQ(freight->linkLabel()->text(), "Linked to: Wire");

  const QList<ExpenseLine> lines = world.storedLines(page->sheet().sheet().factoryExpenseId);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].name, "Lunch");
  EXPECT_EQ(lines[1].name, "Freight");
  EXPECT_EQ(lines[1].expenseValue, 12.5);
  EXPECT_EQ(lines[1].linkedPurchaseId, steel.purchaseId);
  // Wire is the second line of the purchase. The link has to name that line and not just the
  // purchase, which also has Steel.
  EXPECT_EQ(lines[1].linkedPurchaseLineId, steel.lines[1].lineId);
  EXPECT_EQ(lines[1].linkedPurchaseProduct, "Wire");
  EXPECT_EQ(lines[2].name, "Diesel");
  EXPECT_TRUE(lines[2].linkedPurchaseId.isEmpty());
  EXPECT_EQ(world.storedSheets().size(), 1) << "one running sheet";

  addRow();
  saveScreenshot(world.window, QStringLiteral("expenses"), QStringLiteral("expense_sheet_wide_1280x720"));
  world.window.resize(420, 800);
  world.settle();
  EXPECT_FALSE(page->isWide());
  // The fold button is hidden in the narrow layout, so a row that was folded while wide has to
  // show its fields without it.
  EXPECT_FALSE(world.card(1)->foldButton()->isVisible()) << "narrow rows are always open";
  EXPECT_TRUE(world.card(1)->nameField()->isVisible());
  saveScreenshot(world.window, QStringLiteral("expenses"), QStringLiteral("expense_sheet_narrow_420x800"));
}

// Pins both sides of the limit: 600 pixels is wide and 599 is narrow, after a live resize of the
// same page.
TEST_F(ExpensePageTest, TheLayoutIsWideFromSixHundredPixels) {
  world.startOwner();
  ExpensePage* page = world.open(QSize(600, 700));
  EXPECT_TRUE(page->isWide());
  world.window.resize(599, 700);
  world.settle();
  EXPECT_FALSE(page->isWide());
}

TEST_F(ExpensePageTest, RequestsDuringOneSaveGiveOneMoreSave) {
  world.startOwner();
  ExpensePage* page = world.open();
  saveRow(QStringLiteral("Diesel"), QStringLiteral("120"));
  // Every write of the sheet raises the expenses counter once, inside the write: requests made
  // there arrive while the save runs.
  int writes = 0;
  // The listener runs inside each write, the rerun included. Without this flag the second write
  // would ask for further saves, and the count would no longer show how five requests are merged.
  bool asked = false;
  world.state().expensesVersion.addListener(page, [&] {
    ++writes;
    if (asked) return;
    asked = true;
    EXPECT_TRUE(page->sheet().isSaving());
    for (int i = 0; i < 5; ++i) spawn(page->sheet().save());
  });
  // The save is started without waiting for it, and waitSaves then runs until the page has nothing
  // left to save, so the rerun is counted too.
  spawn(page->sheet().save());
  world.waitSaves();
  EXPECT_EQ(writes, 2) << "the save, and one rerun for the five requests";
}

TEST_F(ExpensePageTest, RemovingTheLastRowDeletesTheSheetAndUndoBringsItBack) {
  world.startOwner();
  ExpensePage* page = world.open();
  saveRow(QStringLiteral("Diesel"), QStringLiteral("120"));
  addRow();
  // The id is taken now, so the store can still be asked about this sheet after its last row is
  // gone.
  const QString sheetId = page->sheet().sheet().factoryExpenseId;
  // The top card is the blank row just added. Deleting it must not touch the stored Diesel line,
  // which the next delete removes.
  world.click(world.card(0)->deleteButton());
  ASSERT_EQ(page->sheet().rows().size(), 1);
  EXPECT_EQ(world.snack(), "Row deleted");
  ASSERT_EQ(world.storedLines(sheetId).size(), 1) << "the removed row was no saved line";

  world.click(world.card(0)->deleteButton());
  EXPECT_TRUE(page->sheet().rows().isEmpty());
  EXPECT_TRUE(page->emptyLabel()->isVisible());
  ASSERT_TRUE(world.storedSheet(sheetId).has_value());
  // The sheet is marked as deleted and not erased, so it can still be read from the store and
  // brought back under the same id.
  EXPECT_TRUE(world.storedSheet(sheetId)->deleted) << "the last row takes the sheet with it";
  ASSERT_TRUE(world.snackBars->current().has_value());
  ASSERT_TRUE(world.snackBars->current()->action.has_value());
  EXPECT_EQ(world.snackBars->current()->action->label, "Undo");
  saveScreenshot(world.window, QStringLiteral("expenses"), QStringLiteral("undo_bar"));

  // Undo is called through the action of the bar. It also saves the sheet again, so the store is
  // read only after the saves are done.
  world.snackBars->current()->action->onPressed();
  world.waitSaves();
  ASSERT_EQ(page->sheet().rows().size(), 1);
  EXPECT_EQ(page->sheet().rows().first()->nameText, "Diesel");
  ASSERT_TRUE(world.storedSheet(sheetId).has_value());
  EXPECT_FALSE(world.storedSheet(sheetId)->deleted) << "Undo makes the sheet live again";
  EXPECT_EQ(world.storedLines(sheetId).size(), 1);
}

// A link is broken when its purchase line can no longer be used, here because that line is
// unsaved. The expense must keep its value and the ids of the link, so that the link can heal when
// the purchase line is saved again.
TEST_F(ExpensePageTest, ABrokenLinkIsMarkedAndItsSavedRowKept) {
  world.startOwner();
  Purchase purchase = world.addPurchase(QStringLiteral("Acme"), {QStringLiteral("Steel")});
  ExpensePage* page = world.open();
  saveRow(QStringLiteral("Freight"), QStringLiteral("40"));
  world.click(world.card(0)->linkButton());
  world.pick(world.card(0), QStringLiteral("Acme"));
  world.pick(world.card(0), QStringLiteral("Steel"));
  const QString sheetId = page->sheet().sheet().factoryExpenseId;
  // Reading with value(0) gives an empty line if nothing was stored, so the check fails instead of
  // reading past the end.
  ASSERT_EQ(world.storedLines(sheetId).value(0).linkedPurchaseId, purchase.purchaseId);

  // The purchase row is made unsaved again elsewhere: the link no longer resolves.
  purchase.lines[0].isSaved = false;
  // The purchase keeps its ids from when it was first added, so adding it again replaces the
  // stored one. The open page has to notice this by itself, as nothing on it is clicked.
  runTask(world.state().purchaseOperations.addPurchase(purchase));
  world.settle();
  ASSERT_EQ(page->sheet().rows().size(), 1);
  EXPECT_TRUE(page->sheet().rows().first()->brokenLink);
  EXPECT_EQ(world.card(0)->linkLabel()->text(), "Broken link: Steel");
  // Adding a row saves the sheet while the link is still broken, which is the moment when the line
  // could get lost. The new blank row is not stored, so one line is expected.
  addRow();
  const QList<ExpenseLine> lines = world.storedLines(sheetId);
  ASSERT_EQ(lines.size(), 1) << "the next save keeps the line";
  EXPECT_EQ(lines[0].linkedPurchaseLineId, purchase.lines[0].lineId);

  // Saved again, the link resolves and the mark goes.
  purchase.lines[0].isSaved = true;
  runTask(world.state().purchaseOperations.addPurchase(purchase));
  world.settle();
  // The blank row added above is now the first, so Freight has to be read as the last.
  EXPECT_FALSE(page->sheet().rows().last()->brokenLink);
}

TEST_F(ExpensePageTest, LeavingIsRefusedOnlyWithAFilledUnsavedRow) {
  world.startOwner();
  ExpensePage* page = world.open();
  // A name without a value is enough to make the row count as filled, although it could not be
  // saved like this.
  world.type(0, QStringLiteral("Diesel"), QString());
  runTask(world.navigator->back());
  world.settle();
  EXPECT_EQ(world.navigator->top(), page) << "a filled unsaved row holds the sheet";
  EXPECT_EQ(world.snack(), "Please save or delete unsaved rows");

  // Clearing a line edit from code does not raise textEdited, the signal for a user's typing, so
  // the sheet is told of the empty name directly. Otherwise it could still hold Diesel and refuse
  // to leave.
  world.card(0)->nameField()->lineEdit()->clear();
  page->sheet().editName(page->sheet().rows().first()->key, QString());
  runTask(world.navigator->back());
  world.settle();
  EXPECT_NE(world.navigator->top(), page) << "an empty row does not";
  EXPECT_TRUE(world.storedSheets().isEmpty());
}

TEST_F(ExpensePageTest, ThePickerTakesInAnOldDateAndMovesOnlyWhatIsPicked) {
  world.startOwner();
  ExpensePage* page = world.open();
  const QString key = page->sheet().rows().first()->key;
  page->sheet().setDateTime(key, DateTime::local(1995, 6, 1, 9, 30));
  // The answer waits for the dialog that the date button opens further down. A failed ASSERT in
  // here leaves only this function, so the dialog would then not be accepted.
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* picker = qobject_cast<ExpenseDateTimeDialog*>(&dialog);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(1995, 6, 1)) << "an old date is not clamped";
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
    // Only the time is changed. 9:30 has to become 14:07 while 1 June 1995 stays, which proves
    // that the picker does not replace the date with today's.
    picker->timeField()->setTime(QTime(14, 7));
    picker->accept();
  });
  world.click(world.card(0)->dateButton());
  // No pending answer means that the dialog has been reached. The settle after it gives the page
  // time to take over the picked time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.pending() == 0; }, 5000));
  world.settle();
  EXPECT_EQ(page->sheet().rows().first()->dateTime, DateTime::local(1995, 6, 1, 14, 7));
  EXPECT_TRUE(world.storedSheets().isEmpty()) << "picking a date stores nothing";
}

TEST_F(ExpensePageTest, SaveRowRefusesANameWithoutAValue) {
  world.startOwner();
  ExpensePage* page = world.open();
  // A zero is typed and not left out: it has to be refused just like a missing value.
  world.type(0, QStringLiteral("Diesel"), QStringLiteral("0"));
  world.click(world.card(0)->saveButton());
  EXPECT_EQ(world.snack(), "Please enter name and value");
  EXPECT_FALSE(page->sheet().rows().first()->isSaved);
  EXPECT_TRUE(world.storedSheets().isEmpty());
}

TEST_F(ExpensePageTest, EditKeepsTheStoredLineUntilTheRowIsSavedAgain) {
  world.startOwner();
  ExpensePage* page = world.open();
  saveRow(QStringLiteral("Diesel"), QStringLiteral("120"));
  const QString sheetId = page->sheet().sheet().factoryExpenseId;
  // A saved row is folded in the wide layout, so it is opened first to get at its button, which
  // now edits the row and does not save it.
  world.click(world.card(0)->foldButton());
  world.click(world.card(0)->saveButton());  // "Edit"
  ASSERT_FALSE(page->sheet().rows().first()->isSaved);
  ASSERT_EQ(world.storedLines(sheetId).size(), 1) << "the line stays while it is edited";
  EXPECT_EQ(world.storedLines(sheetId)[0].expenseValue, 120);

  // The null name leaves the name field alone, so only the value changes. The check for Diesel
  // below relies on this.
  world.type(0, QString(), QStringLiteral("5"));
  world.click(world.card(0)->saveButton());
  ASSERT_EQ(world.storedLines(sheetId).size(), 1);
  EXPECT_EQ(world.storedLines(sheetId)[0].name, "Diesel");
  EXPECT_EQ(world.storedLines(sheetId)[0].expenseValue, 5) << "the edit is stored once saved";
}

TEST_F(ExpensePageTest, ANewerStoredCopyIsTakenInNotWrittenOver) {
  world.startOwner();
  ExpensePage* page = world.open();
  saveRow(QStringLiteral("Diesel"), QStringLiteral("120"));
  addRow();
  world.type(0, QStringLiteral("Tea"), QStringLiteral("15"));
  // Another device's line arrives with a sync: a newer copy of the same sheet.
  FactoryExpense newer = world.state().factoryExpenses.first();
  ExpenseLine arrived = ExpenseLine::create(QStringLiteral("Electricity"), 900);
  arrived.isSaved = true;
  newer.lines.append(arrived);
  runTask(world.state().expenseOperations.addFactoryExpense(newer));
  world.settle();

  QStringList names;
  for (const ExpenseRowPtr& row : page->sheet().rows()) names << row->nameText;
  EXPECT_EQ(names, (QStringList{"Tea", "Diesel", "Electricity"})) << "the typed row stays on top";
  // Saving Tea now writes the whole sheet. If the page had not taken in the newer copy, this write
  // would drop Electricity.
  world.click(world.card(0)->saveButton());
  QStringList stored;
  for (const ExpenseLine& line : world.storedLines(newer.factoryExpenseId)) stored << line.name;
  EXPECT_EQ(stored, (QStringList{"Tea", "Diesel", "Electricity"})) << "nothing of the newer copy is lost";
}

// Follows rows from a staff user to the owner through one store. The staff user may open, view and
// create expenses, and the stored sheet carries their own user id.
TEST_F(ExpensePageTest, AStaffUsersRowsReachTheStoreAndTheOwnerSeesThem) {
  world.startStaff({kExpenseAccess, kExpensesView, kExpensesCreate});
  world.open();
  saveRow(QStringLiteral("Staff tea"), QStringLiteral("30"));
  // A successful save is silent, so any text here would be a refusal. It is printed to show the
  // reason.
  EXPECT_TRUE(world.snack().isEmpty()) << world.snack().toStdString();
  const QList<FactoryExpense> sheets = world.storedSheets();
  ASSERT_EQ(sheets.size(), 1) << "the staff save was not refused";
  EXPECT_EQ(sheets[0].createdByUserId, PageWorld::kStaff);
  ASSERT_EQ(sheets[0].lines.size(), 1);
  addRow();
  saveRow(QStringLiteral("Staff lunch"), QStringLiteral("60"));
  // Two lines under the first sheet's id mean that the second row joined it and did not start
  // another sheet.
  EXPECT_EQ(world.storedLines(sheets[0].factoryExpenseId).size(), 2) << "their own sheet takes their next rows";
  // The staff user's page is closed before the session changes, so it is not open while the owner
  // signs in.
  world.navigator->pop();
  world.settle();

  world.startOwner();
  ExpensePage* owners = world.open();
  QStringList names;
  for (const ExpenseRowPtr& row : owners->sheet().rows()) names << row->nameText;
  EXPECT_TRUE(names.contains("Staff tea")) << names.join(',').toStdString();
  EXPECT_TRUE(names.contains("Staff lunch"));
}

TEST_F(ExpensePageTest, AFailedSaveIsShownAndTheRowStaysUnsaved) {
  world.startStaff({kExpenseAccess, kExpensesView, kExpensesCreate});
  ExpensePage* page = world.open();
  // The right is taken away while the sheet is open: the state refuses the write.
  UserPermissionOverride denial = UserPermissionOverride::create(false, PageWorld::kOwner, QStringLiteral("deny-create"),
                                                                 kExpensesCreate, PageWorld::kStaff, std::nullopt);
  // The denial is stored first, and the session is then set up again so that the permissions take
  // it in. The check that follows makes sure the right is really gone, or the save below would
  // simply succeed.
  world.services.store.upsertUserOverride(denial);
  world.services.permissions.initializeSession(PageWorld::kStaff);
  world.settle();
  ASSERT_FALSE(world.services.permissions.hasPermission(kExpensesCreate));
  saveRow(QStringLiteral("Tea"), QStringLiteral("15"));
  EXPECT_FALSE(world.snack().isEmpty()) << "the refusal is shown";
  // The row must go back to unsaved when the write is refused, with its text kept, so the user can
  // try again without typing it twice.
  EXPECT_FALSE(page->sheet().rows().first()->isSaved) << "a row not stored is not shown as saved";
  EXPECT_EQ(page->sheet().rows().first()->nameText, "Tea") << "nothing typed is lost";
  EXPECT_TRUE(world.storedSheets().isEmpty());
}

TEST_F(ExpensePageTest, WithoutTheRightToCreateNothingIsEditable) {
  // The owner's sheet, as a sync brings it.
  world.services.store.setScope(PageWorld::kOwner);
  // The sheet is stored before the staff session starts, so it is already there when their page
  // opens.
  world.services.store.init();
  ExpenseLine diesel = ExpenseLine::create(QStringLiteral("Diesel"), 120);
  diesel.isSaved = true;
  FactoryExpense owners = FactoryExpense::create(DateTime::now(), {diesel});
  world.services.store.upsertFactoryExpense(owners);

  // The second list takes rights away, so creating is refused explicitly and not just left
  // ungranted.
  world.startStaff({kExpenseAccess, kExpensesView}, {kExpensesCreate});
  ASSERT_FALSE(world.services.permissions.hasPermission(kExpensesCreate));
  ExpensePage* page = world.open();
  EXPECT_FALSE(page->addRowButton()->isVisible());
  ASSERT_EQ(page->sheet().rows().size(), 1) << "the sheet is shown, without a fresh row";
  // Narrow rows are always open. The save button can therefore not be hidden merely because its
  // row is folded, and its absence has to come from the missing right.
  world.window.resize(420, 800);
  world.settle();
  ExpenseRowCard* row = world.card(0);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->valueField()->isReadOnly());
  EXPECT_FALSE(row->saveButton()->isVisible());
  EXPECT_FALSE(row->linkButton()->isEnabled());
  EXPECT_FALSE(row->dateButton()->isEnabled());
  EXPECT_TRUE(row->receiptButton()->isEnabled()) << "the receipt is still offered";
}

// A row saved from the keyboard folds away with its fields: the keyboard goes on to the next
// step, a blank row waiting on top when there is one, else Add Row, and never falls back on the
// title bar's Back, where the next Space would leave the sheet. Edit puts it into the row's name.
TEST_F(ExpensePageTest, EnterInTheNameMovesOnToTheValue) {
  world.startOwner();
  world.open();
  ExpenseRowCard* row = world.card(0);
  ASSERT_NE(row, nullptr);
  QLineEdit* name = row->nameField()->lineEdit();
  // The focus is given as the Tab key would give it, and the name is then typed key by key, so
  // Return arrives as it would from a user.
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(name, QStringLiteral("Diesel"));
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), row->valueField());
}

TEST_F(ExpensePageTest, AfterSaveAndEditTheKeyboardGoesToTheNextNaturalField) {
  world.startOwner();
  ExpensePage* page = world.open();
  // The depth is noted before any key is pressed. If Space landed on Back, the page would be
  // popped and the depth would drop.
  const int depth = world.navigator->depth();

  // Saved with Enter in the value: no other open row, so Add Row; Space there adds a row.
  world.type(0, QStringLiteral("Diesel"), QStringLiteral("120"));
  QTest::keyClick(world.card(0)->valueField(), Qt::Key_Return);
  world.waitSaves();
  ASSERT_TRUE(page->sheet().rows().first()->isSaved);
  EXPECT_NE(QApplication::focusWidget(), page->titleBar()->backButton());
  EXPECT_EQ(QApplication::focusWidget(), page->addRowButton())
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  saveScreenshot(world.window, QStringLiteral("expenses"), QStringLiteral("row_saved_keyboard_1280x720"));
  // The key goes to whatever holds the focus and not to a named button, so a wrong focus would act
  // here just as it would for a user.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  world.waitSaves();
  EXPECT_EQ(world.navigator->depth(), depth) << "Space does not leave the sheet";
  ASSERT_EQ(page->sheet().rows().size(), 2);

  // Saved from its Save Row button by the keyboard, with a blank row waiting: into that row.
  world.type(0, QStringLiteral("Oil"), QStringLiteral("30"));
  // The new blank row pushes Oil from the top to index 1 and Diesel to index 2. It is also the row
  // that should get the keyboard once Oil is saved.
  QTest::mouseClick(page->addRowButton(), Qt::LeftButton);
  world.waitSaves();
  ASSERT_EQ(page->sheet().rows().size(), 3);
  // The row itself is held here and followed by its key, while its card is looked up by position
  // each time it is needed.
  const ExpenseRowPtr oil = page->sheet().rows().at(1);
  ASSERT_EQ(oil->nameText, QStringLiteral("Oil"));
  // The row is opened first, because a button inside a folded row is hidden and could not take the
  // keyboard.
  page->sheet().setExpanded(oil->key, true);
  ExpenseRowCard* oilCard = world.card(1);
  ASSERT_NE(oilCard, nullptr);
  oilCard->saveButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(oilCard->saveButton(), Qt::Key_Space);
  world.waitSaves();
  ASSERT_TRUE(oil->isSaved);
  ASSERT_NE(world.card(0), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), world.card(0)->nameField()->lineEdit());

  // Edit opens the saved row again with the keyboard in its name; saved again with Enter, the
  // keyboard goes back to the blank row on top.
  world.window.resize(800, 600);
  page->sheet().setExpanded(oil->key, true);
  oilCard = world.card(1);
  ASSERT_NE(oilCard, nullptr);
  oilCard->saveButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(oilCard->saveButton(), Qt::Key_Space);
  world.waitSaves();
  // The same button now edits the saved row, so Space on it makes the row unsaved.
  ASSERT_FALSE(oil->isSaved);
  ASSERT_NE(world.card(1), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), world.card(1)->nameField()->lineEdit());
  world.card(1)->valueField()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(world.card(1)->valueField(), Qt::Key_Return);
  world.waitSaves();
  ASSERT_TRUE(oil->isSaved);
  // The blank row is still waiting on top, so the keyboard goes there and not to Add Row, as it
  // did when no open row was left.
  EXPECT_EQ(QApplication::focusWidget(), world.card(0)->nameField()->lineEdit());
  saveScreenshot(world.window, QStringLiteral("expenses"), QStringLiteral("row_saved_keyboard_800x600"));
}

}  // namespace
