// The expense sheet's rules as tables: values typed, what a save stores, the leave rule, which
// sheet opens, broken links, the picker's lists and a newer stored copy merged with the rows.

#include "ui/expenses/expense_link_choices.h"
#include "ui/expenses/expense_sheet_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace ExpenseSheetRules;

// The row's `stored` is not set here, so this stands for a row typed by hand. Tests that need a
// row with a line behind it go through rowFromLine instead.
ExpenseRowPtr typedRow(const QString& name, const QString& value, bool saved = false) {
  auto row = std::make_shared<ExpenseRow>();
  row->nameText = name;
  row->valueText = value;
  row->isSaved = saved;
  return row;
}

// Marks the line saved, as one read from the store would be; a test turns the row made from it
// into an edited one by clearing the row's isSaved.
ExpenseLine storedLine(const QString& name, double value) {
  ExpenseLine line = ExpenseLine::create(name, value);
  line.isSaved = true;
  return line;
}

TEST(ExpenseSheetRulesTest, ValuesTypedAndShown) {
  // Text that is not a number reads as 0 but is left as typed; of these cases only the negative
  // one is rewritten. valueOf does not clamp by itself: "-5" reads as -5, and it is
  // clampedValueText that turns the text into "0".
  const struct {
    const char* text;
    double value;
    const char* clamped;
  } cases[] = {{"", 0, ""},          {"abc", 0, "abc"},   {" 12.50 ", 12.5, " 12.50 "},
               {"-5", -5, "0"},      {"0", 0, "0"},       {"1e3", 1000, "1e3"}};
  for (const auto& c : cases) {
    EXPECT_EQ(valueOf(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(clampedValueText(QString::fromUtf8(c.text)), QString::fromUtf8(c.clamped)) << c.text;
  }
  // A whole number keeps one decimal, and a missing value gives empty text rather than "0.0", so a
  // row without a value looks unfilled.
  EXPECT_EQ(valueTextOf(150.0), "150.0");
  EXPECT_EQ(valueTextOf(12.5), "12.5");
  EXPECT_EQ(valueTextOf(std::nullopt), "");
  // The limit belongs to the wide side: 600 is the first wide width.
  EXPECT_FALSE(isWide(599));
  EXPECT_TRUE(isWide(600));
}

TEST(ExpenseSheetRulesTest, ASaveStoresSavedRowsAndTheStoredLineOfAnEditedRow) {
  // Four rows go in and three lines come out: `fresh` is neither saved nor backed by a stored
  // line, so it is dropped.
  ExpenseRowPtr saved = typedRow(QStringLiteral("  Diesel "), QStringLiteral("120"), true);
  ExpenseRowPtr fresh = typedRow(QStringLiteral("Tea"), QStringLiteral("15"));
  // The row remembers the line it came from. With isSaved cleared, the typed 45 stays in the row
  // and a save writes the remembered 40 again, so an unfinished edit neither loses the line nor
  // changes it.
  ExpenseRowPtr edited = rowFromLine(storedLine(QStringLiteral("Freight"), 40));
  edited->isSaved = false;
  edited->valueText = QStringLiteral("45");
  // Being saved is enough for the row to be stored. "abc" reads as 0, so the line is written with
  // its value left unset.
  ExpenseRowPtr zero = typedRow(QStringLiteral("Nothing"), QStringLiteral("abc"), true);
  const QList<ExpenseLine> lines = linesToStore({saved, fresh, edited, zero});
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].name, "Diesel");
  EXPECT_EQ(lines[0].expenseValue, 120);
  EXPECT_EQ(lines[1].name, "Freight") << "the edit is not stored before it is saved";
  EXPECT_EQ(lines[1].expenseValue, 40);
  EXPECT_FALSE(lines[2].expenseValue.has_value()) << "no value above 0: none stored";
  // A name of 101 characters is cut to 100 on the way from row to line.
  EXPECT_EQ(lineFromRow(*typedRow(QString(101, QLatin1Char('x')), QStringLiteral("1"))).name.size(), 100);
}

TEST(ExpenseSheetRulesTest, OnlyAFilledUnsavedRowHoldsTheUserBack) {
  // Spaces alone count as empty, so the second case holds nobody back. One filled field is enough
  // to hold, while a saved row does not hold even with both filled.
  const struct {
    const char* name;
    const char* value;
    bool saved;
    bool holds;
  } cases[] = {{"", "", false, false}, {"  ", " ", false, false}, {"Tea", "", false, true},
               {"", "5", false, true}, {"Tea", "5", true, false}};
  for (const auto& c : cases)
    EXPECT_EQ(holdsUnsavedInput({typedRow(QString::fromUtf8(c.name), QString::fromUtf8(c.value), c.saved)}), c.holds)
        << c.name << "/" << c.value;
  // A refusal comes back as a value and nullopt means the row may be saved. A value of 0 is
  // refused, and so is a name of spaces only.
  EXPECT_TRUE(saveRefusal(*typedRow(QStringLiteral("Tea"), QStringLiteral("0"))).has_value());
  EXPECT_TRUE(saveRefusal(*typedRow(QStringLiteral(" "), QStringLiteral("5"))).has_value());
  EXPECT_FALSE(saveRefusal(*typedRow(QStringLiteral("Tea"), QStringLiteral("5"))).has_value());
}

TEST(ExpenseSheetRulesTest, TheSheetThatOpens) {
  FactoryExpense deleted = FactoryExpense::create(DateTime::now(), {storedLine(QStringLiteral("a"), 1)});
  deleted.deleted = true;
  FactoryExpense empty = FactoryExpense::create(DateTime::now(), {});
  FactoryExpense owners = FactoryExpense::create(DateTime::now(), {storedLine(QStringLiteral("b"), 1)});
  FactoryExpense staffs = FactoryExpense::create(DateTime::now(), {storedLine(QStringLiteral("c"), 1)});
  staffs.createdByUserId = QStringLiteral("staff-1");
  const QList<FactoryExpense> sheets{deleted, empty, owners, staffs};
  // The result is an index into the list as passed. For the empty user id, index 0 is passed over
  // as deleted and index 1 as having no lines, which leaves 2.
  EXPECT_EQ(openingSheet(sheets, QString()), 2);
  EXPECT_EQ(openingSheet(sheets, QStringLiteral("staff-1")), 3);
  // A user without a sheet gets none, rather than falling back to somebody else's.
  EXPECT_EQ(openingSheet(sheets, QStringLiteral("staff-2")), std::nullopt);
}

TEST(ExpenseSheetRulesTest, LinksAndThePickersLists) {
  PurchaseLine saved = PurchaseLine::create();
  saved.product = QStringLiteral("Steel");
  saved.isSaved = true;
  saved.quantity = 2;
  saved.price = 12.5;
  PurchaseLine unsaved = PurchaseLine::create();
  unsaved.product = QStringLiteral("Draft");
  // The copy shares its line id with `saved`, so it needs an id of its own before both go into one
  // purchase; otherwise a link could not tell the deleted line from the live one.
  PurchaseLine gone = saved;
  gone.lineId = QStringLiteral("gone");
  gone.deleted = true;
  const Purchase upper = Purchase::create(3, DateTime::now(), QStringLiteral("Acme"), QString(), {saved, unsaved, gone});
  const Purchase lower = Purchase::create(1, DateTime::now(), QStringLiteral("acme"), QString(), {saved});
  const Purchase draftOnly = Purchase::create(2, DateTime::now(), QStringLiteral("Beta"), QString(), {unsaved});
  Purchase removed = Purchase::create(4, DateTime::now(), QStringLiteral("Removed"), QString(), {saved});
  removed.deleted = true;
  const QList<Purchase> purchases{lower, upper, draftOnly, removed};

  // Names differing only in case stay two parties, and "Acme" comes first although its purchase is
  // second in the list. Beta has only an unsaved line and Removed is a deleted purchase, so
  // neither is offered.
  EXPECT_EQ(ExpenseLinkChoices::parties(purchases), (QStringList{"Acme", "acme"}));
  const QList<ExpenseLinkChoice> rows = ExpenseLinkChoices::rowsOf(purchases, QStringLiteral("Acme"));
  // Of the three lines in `upper` only the saved, live one is a choice, and the party name must
  // match in case, which keeps out the purchase of "acme". Its amount is 2 x 12.5 = 25.00.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].details, "Receipt #3 | Qty: 2.0 | ₹25.00");

  // No link at all is not a broken one. The id of `saved` occurs in several purchases, so the
  // purchase decides: the same line id is good under `upper` and broken under `removed`. A
  // purchase that is not in the list also counts as broken.
  const struct {
    QString purchaseId;
    QString lineId;
    bool broken;
  } cases[] = {{QString(), QString(), false},
               {upper.purchaseId, saved.lineId, false},
               {upper.purchaseId, unsaved.lineId, true},
               {upper.purchaseId, QStringLiteral("gone"), true},
               {removed.purchaseId, saved.lineId, true},
               {QStringLiteral("not-pulled-yet"), saved.lineId, true}};
  for (const auto& c : cases) {
    ExpenseRow row;
    row.linkedPurchaseId = c.purchaseId;
    row.linkedPurchaseLineId = c.lineId;
    EXPECT_EQ(isLinkBroken(row, purchases), c.broken) << c.purchaseId.toStdString() << "/" << c.lineId.toStdString();
  }
}

TEST(ExpenseSheetRulesTest, ANewerCopyReplacesTheStoredRowsAndKeepsTheOthers) {
  const ExpenseLine diesel = storedLine(QStringLiteral("Diesel"), 120);
  const ExpenseLine freight = storedLine(QStringLiteral("Freight"), 40);
  ExpenseRowPtr storedRow = rowFromLine(diesel);
  ExpenseRowPtr editedRow = rowFromLine(freight);
  editedRow->isSaved = false;
  editedRow->valueText = QStringLiteral("45");
  ExpenseRowPtr typed = typedRow(QStringLiteral("Tea"), QStringLiteral("15"));
  ExpenseLine deletedLine = storedLine(QStringLiteral("Old"), 1);
  deletedLine.deleted = true;
  const FactoryExpense newer =
      FactoryExpense::create(DateTime::now(), {diesel, freight, storedLine(QStringLiteral("Power"), 900), deletedLine});

  // Traced: Tea has no stored line and stays, Freight stays because it is being edited, Diesel is
  // replaced from the newer copy, Power is new and goes last, and the deleted Old is left out.
  // Freight is also in the newer copy but must not appear twice.
  const QList<ExpenseRowPtr> merged = mergedWithNewer({typed, editedRow, storedRow}, newer);
  QStringList names;
  for (const ExpenseRowPtr& row : merged) names << row->nameText;
  EXPECT_EQ(names, (QStringList{"Tea", "Freight", "Diesel", "Power"}));
  // Compares pointers: the very same row object must come back, so the typed 45 is still in it.
  EXPECT_EQ(merged[1], editedRow) << "the edited row keeps its typing";
  // The stored line must outlive the merge, since a save made before the edit is finished writes
  // that line.
  EXPECT_TRUE(editedRow->stored.has_value());
}

}  // namespace
