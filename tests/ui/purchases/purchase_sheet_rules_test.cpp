// The purchase sheet's decisions as tables: rows and stored lines, what an autosave stores (an
// incomplete edit never loses the stored line), following a newer stored version without losing a
// typed row, the Save Row checks, the quantity guard and the category choices.

#include "ui/purchases/purchase_sheet_rules.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace {

using namespace PurchaseSheetRules;

// Sale price and the flags are not set here; a test that needs them sets them on the result. The
// date is the one typed() gives its rows, so a line and a row built with the same figures do not
// differ by their time.
PurchaseLine storedLine(const char* id, const char* product, double quantity, double price, double paid = 0) {
  PurchaseLine line = PurchaseLine::create(QString::fromLatin1(id));
  line.product = QString::fromLatin1(product);
  line.category = QStringLiteral("Bag");
  line.quantity = quantity;
  line.price = price;
  line.paidAmount = paid;
  line.dateTime = DateTime::local(2026, 3, 1, 9);
  return line;
}

// Takes the cells as raw text, just as a user could leave them: empty, padded or no number at all.
// The row starts from blankRow, which supplies the category "Bag", and gets its id replaced so
// that a test can match it to a stored line by name. It stays unsaved unless the test sets
// isSaved.
SheetRow typed(const char* id, const char* product, const char* quantity, const char* rate, const char* pay = "") {
  SheetRow row = blankRow(DateTime::local(2026, 3, 1, 9), false);
  row.lineId = QString::fromLatin1(id);
  row.product = QString::fromLatin1(product);
  row.quantityText = QString::fromLatin1(quantity);
  row.rateText = QString::fromLatin1(rate);
  row.payText = QString::fromLatin1(pay);
  return row;
}

// Party, date and purchase id are fixed, so two purchases built here differ only in their lines
// and in what a test changes afterwards.
Purchase purchaseWith(QList<PurchaseLine> lines) {
  return Purchase::create(1, DateTime::local(2026, 3, 1), QStringLiteral("Noor"), QStringLiteral("party-1"),
                          std::move(lines), QStringLiteral("p1"));
}

// Keeps the order of the lines and any repeated id, so comparing the result checks order and count
// as well as membership.
QStringList idsOf(const QList<PurchaseLine>& lines) {
  QStringList ids;
  for (const PurchaseLine& line : lines) ids << line.lineId;
  return ids;
}

// The pay is held between 0 and the total: 100 against 5 × 12.5 gives 62.5, and -4 gives 0. Spaces
// around a number are ignored, so " 2 " × 3 is 6. Text that is no number, "nan" and a product that
// overflows (1e308 × 1e10) all make the total 0, which pulls the pay down to 0 too.
TEST(PurchaseSheetRules, RowFiguresReadTypedTextAndClampThePay) {
  const struct {
    const char* quantity;
    const char* rate;
    const char* pay;
    double total;
    double payAmount;
  } cases[] = {{"5", "12.5", "", 62.5, 0},       {"5", "12.5", "100", 62.5, 62.5}, {" 2 ", "3", "-4", 6, 0},
               {"abc", "3", "1", 0, 0},          {"1e308", "1e10", "5", 0, 0},      {"nan", "3", "1", 0, 0}};
  for (const auto& c : cases) {
    const SheetRow row = typed("l1", "Yarn", c.quantity, c.rate, c.pay);
    EXPECT_DOUBLE_EQ(row.total(), c.total) << c.quantity << " × " << c.rate;
    EXPECT_DOUBLE_EQ(row.payAmount(), c.payAmount) << c.quantity << " × " << c.rate;
  }
}

TEST(PurchaseSheetRules, AStoredLineReadsBackAsItsRow) {
  // The pay of 0 matters: it must come back as an empty pay text, not as "0.00", while the whole
  // numbers 5 and 15 come back with one decimal.
  PurchaseLine line = storedLine("l1", "Yarn", 5, 12.25, 0);
  line.salePrice = 15;
  line.isSaved = true;
  // Only syncedToInventory is set and addToInventory is left alone, so the row's addToInventory
  // below has to be derived from the line being in inventory.
  line.syncedToInventory = true;
  const SheetRow row = rowFromLine(line, true);
  EXPECT_EQ(row.quantityText, QStringLiteral("5.0"));
  EXPECT_EQ(row.rateText, QStringLiteral("12.25"));
  EXPECT_EQ(row.payText, QString());
  EXPECT_EQ(row.salePriceText, QStringLiteral("15.0"));
  EXPECT_TRUE(row.addToInventory) << "a row in inventory stays meant for it";
  EXPECT_FALSE(row.isExpanded) << "a saved row opens collapsed";
  EXPECT_EQ(lineOf(row, nullptr).quantity, 5);
  // A tiny quantity keeps its precision both ways.
  const SheetRow tiny = rowFromLine(storedLine("l2", "Dye", 0.001, 1126.125, 3.5), true);
  // The quantity text is not cut to two decimals, because reading 0.001 back from a rounded text
  // would give 0. The pay is money and does get two decimals, "3.50".
  EXPECT_EQ(tiny.quantityText, QStringLiteral("0.001"));
  EXPECT_EQ(tiny.payText, QStringLiteral("3.50"));
  EXPECT_TRUE(tiny.isExpanded);
  EXPECT_DOUBLE_EQ(lineOf(tiny, nullptr).quantity, 0.001);
  EXPECT_DOUBLE_EQ(lineOf(tiny, nullptr).price, 1126.125);
}

// A row made from a stored line knows its total without reading its texts: it must be, to the
// bit, what reading them gives, and follow any text typed, filled or put back afterwards.
TEST(PurchaseSheetRules, ARowsTotalIsItsTextsTotalAfterEveryEdit) {
  // Values at the edges of double: some never equal themselves, some overflow when multiplied and
  // some underflow. A remembered total has to agree with the texts for these as well.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  const double denormal = std::numeric_limits<double>::denorm_min();
  const struct {
    double quantity;
    double price;
  } cases[] = {{5, 12.25},    {0.1, 0.2},      {1.0 / 3, 3},   {0, 7},       {-0.0, 4},   {-2.5, 4},
               {1e-7, 3},     {1.5e-300, 1e-30}, {denormal, 2},  {1e21, 1e10}, {max, 2},   {1e308, 1e10},
               {nan, 3},      {4, inf},        {-inf, 2},      {123456789.123, 0.07}};
  for (const auto& c : cases) {
    const SheetRow row = rowFromLine(storedLine("l1", "Yarn", c.quantity, c.price), false);
    // Dropping the memo from the copy makes total() work from the texts, which gives the reference
    // value for the row that still has its memo.
    SheetRow read = row;
    read.totalMemo.reset();
    // Compared as bits because == would not do: NaN differs from itself, and 0.0 equals -0.0, so a
    // lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<quint64>(row.total()), std::bit_cast<quint64>(read.total()))
        << c.quantity << " × " << c.price << ": " << row.total() << " against " << read.total();
  }
  // The rows of one purchase share one memo of texts, which grows as they are made.
  NumberTextMemo numbers;
  // Quantities run from 0.125 to 250 and prices from 1000 down to 0.5, so the shared memo meets
  // the same number more than once: 125 is the price at i = 8 and the quantity at i = 1000. A text
  // taken from the memo must equal what numberText gives for that number alone.
  for (int i = 1; i <= 2000; ++i) {
    const double quantity = i / 8.0;
    const double price = 1000.0 / i;
    const SheetRow made = rowFromLine(storedLine("l", "Yarn", quantity, price), false, numbers);
    ASSERT_EQ(made.quantityText, numberText(quantity)) << i;
    ASSERT_EQ(made.rateText, numberText(price)) << i;
    SheetRow read = made;
    read.totalMemo.reset();
    ASSERT_EQ(std::bit_cast<quint64>(made.total()), std::bit_cast<quint64>(read.total())) << i;
  }
  // The row starts with a remembered total of 5 × 12.25 = 61.25. Each assignment below writes a
  // text field directly, with no call to announce it, so total() itself has to notice that the
  // memo no longer fits: 6 × 12.25 = 73.5, then 6 × 10 = 60.
  SheetRow row = rowFromLine(storedLine("l1", "Yarn", 5, 12.25), false);
  EXPECT_EQ(row.total(), 61.25);
  row.quantityText = QStringLiteral("6");
  EXPECT_EQ(row.total(), 73.5) << "a typed quantity";
  row.rateText = QStringLiteral("10");
  EXPECT_EQ(row.total(), 60) << "a typed rate";
  row.quantityText = QStringLiteral("abc");
  EXPECT_EQ(row.total(), 0) << "a text that is no number";
  row.quantityText = QStringLiteral("5.0");
  row.rateText = QStringLiteral("12.25");
  EXPECT_EQ(row.total(), 61.25) << "the stored texts put back";
  // The copy is taken while the row has a valid total. Editing the copy must give 5 × 1 = 5 there
  // and leave the original at 61.25, so the two may not share a memo that changes.
  SheetRow copy = row;
  copy.rateText = QStringLiteral("1");
  EXPECT_EQ(copy.total(), 5) << "a copy edited on its own";
  EXPECT_EQ(row.total(), 61.25);
}

TEST(PurchaseSheetRules, OnlyARowWithoutAnyTypedTextIsABlankDraft) {
  SheetRow blank = blankRow(DateTime::local(2026, 3, 1), true);
  EXPECT_TRUE(isBlankDraft(blank));
  EXPECT_EQ(blank.category, QStringLiteral("Bag"));
  EXPECT_TRUE(blank.isExpanded);
  blank.category = QStringLiteral("KG");
  EXPECT_TRUE(isBlankDraft(blank)) << "the category does not count";
  // Text made only of spaces counts as nothing typed, in line with the trimming done when numbers
  // are read.
  SheetRow spaces = blank;
  spaces.payText = QStringLiteral("  ");
  EXPECT_TRUE(isBlankDraft(spaces));
  SheetRow priced = blank;
  priced.salePriceText = QStringLiteral("1");
  EXPECT_FALSE(isBlankDraft(priced));
  // The inventory flag is enough on its own: with every text empty, a row already in inventory is
  // still no blank draft.
  SheetRow inStock = blank;
  inStock.syncedToInventory = true;
  EXPECT_FALSE(isBlankDraft(inStock));
}

// What an autosave stores, row by row.
TEST(PurchaseSheetRules, AnAutosaveKeepsTheStoredLineOfAnIncompleteRow) {
  // This line is in the purchase but gets no row below, which is how a removed row looks to
  // linesToStore. It must be missing from the result, whereas the line marked deleted has no row
  // either and must be kept.
  PurchaseLine gone = storedLine("gone", "Old", 1, 1);
  PurchaseLine deleted = storedLine("del", "Deleted", 1, 1);
  deleted.deleted = true;
  const Purchase current =
      purchaseWith({storedLine("l1", "Yarn", 5, 10), storedLine("l2", "Rice", 2, 3), gone, deleted});
  const QList<SheetRow> rows{typed("l1", "Yarn", "", "10"),         // cleared quantity: the stored line stays
                             typed("l2", "Rice", "4", "3", "20"),    // complete: stored anew, pay clamped
                             typed("new", "Dye", "2", "5"),          // complete, not stored yet
                             typed("half", "Salt", "", ""),          // incomplete, not stored: nothing
                             typed("blank", "", "", "")};
  const QList<PurchaseLine> lines = linesToStore(rows, current);
  // Lines follow the order of the rows, and the deleted line comes after them. "gone" drops out
  // for want of a row, and "half" and "blank" add nothing because they are incomplete and have no
  // stored line to fall back on.
  EXPECT_EQ(idsOf(lines), QStringList({"l1", "l2", "new", "del"}));
  EXPECT_DOUBLE_EQ(lines[0].quantity, 5);
  EXPECT_DOUBLE_EQ(lines[1].quantity, 4);
  // The typed pay of 20 is cut to the total of 4 × 3 = 12.
  EXPECT_DOUBLE_EQ(lines[1].paidAmount, 12) << "an unsaved row stores its pay clamped to its total";
  EXPECT_TRUE(lines[3].deleted);

  // Nothing changed: nothing to store.
  Purchase stored = purchaseWith(linesToStore(rows, current));
  // The purchase's own paid amount is set to the sum of its lines' pays, here 12 from "l2" alone,
  // so that the purchase agrees with the lines it is compared with.
  stored.paidAmount = 12;
  EXPECT_TRUE(holdsAlready(stored, lines));
  // Moves only the time of the complete row "new", by one minute; a changed time alone is enough
  // to need storing.
  QList<SheetRow> moved = rows;
  moved[2].dateTime = moved[2].dateTime.addSeconds(60);
  EXPECT_FALSE(holdsAlready(stored, linesToStore(moved, current)));
}

// The tolerance for quantities lies between 1e-9, which is ignored, and 1e-5, which is a change.
// Product names are compared with case, and times as instants, so the same moment expressed in UTC
// is no change.
TEST(PurchaseSheetRules, TheSameLineAllowsOnlyRoundingNoise) {
  const PurchaseLine base = storedLine("l1", "Yarn", 5, 10, 2);
  const struct {
    const char* change;
    std::function<void(PurchaseLine&)> apply;
    bool same;
  } cases[] = {
      {"none", [](PurchaseLine&) {}, true},
      {"noise", [](PurchaseLine& l) { l.quantity += 1e-9; }, true},
      {"quantity", [](PurchaseLine& l) { l.quantity += 1e-5; }, false},
      {"product", [](PurchaseLine& l) { l.product = QStringLiteral("yarn"); }, false},
      {"saved", [](PurchaseLine& l) { l.isSaved = true; }, false},
      {"sameInstantInUtc", [](PurchaseLine& l) { l.dateTime = l.dateTime.toUtc(); }, true},
      {"inventory", [](PurchaseLine& l) { l.addToInventory = true; }, false},
  };
  for (const auto& c : cases) {
    // Each case changes a fresh copy of the base, so no case sees the change of an earlier one.
    PurchaseLine built = base;
    c.apply(built);
    EXPECT_EQ(sameLine(base, built), c.same) << c.change;
  }
  // A stored line in inventory counts as meant for inventory.
  PurchaseLine inStock = base;
  // The stored line has addToInventory false and the built one true, yet they match, because
  // rowFromLine sets the flag for a line in inventory. Without this, merely opening such a row
  // would look like an edit. The "inventory" case above differs in that its line is not in
  // inventory yet.
  inStock.syncedToInventory = true;
  PurchaseLine built = inStock;
  built.addToInventory = true;
  EXPECT_TRUE(sameLine(inStock, built));
}

// A newer stored version replaces the saved rows and keeps every unsaved typed row.
TEST(PurchaseSheetRules, ANewerVersionIsAdoptedWithoutLosingATypedRow) {
  // Four situations meet here: "l1" is saved on both sides with 9 stored against 5 in the row,
  // "l2" is unsaved with 7 typed against 2 stored, "l3" exists only in the stored version, and
  // "l9" is a saved row that the stored version no longer has.
  PurchaseLine savedThere = storedLine("l1", "Yarn", 9, 10);
  savedThere.isSaved = true;
  const Purchase latest = purchaseWith({savedThere, storedLine("l2", "Rice", 2, 3), storedLine("l3", "Dye", 1, 1)});
  SheetRow savedHere = typed("l1", "Yarn", "5", "10");
  savedHere.isSaved = true;
  SheetRow droppedSaved = typed("l9", "Salt", "1", "1");
  droppedSaved.isSaved = true;
  const QList<SheetRow> rows{typed("fresh", "Typed", "1", ""), savedHere, typed("l2", "Rice", "7", "3"), droppedSaved};
  const QList<SheetRow> adopted = adoptedRows(rows, latest, true, DateTime::local(2026, 3, 2), false);
  QStringList ids;
  for (const SheetRow& row : adopted) ids << row.lineId;
  // The stored version's order comes first, and unsaved rows unknown to it follow, so "fresh"
  // moves from first to last. "l9" is gone: a saved row lives only as long as its stored line.
  EXPECT_EQ(ids, QStringList({"l1", "l2", "l3", "fresh"}));
  EXPECT_EQ(adopted[0].quantityText, QStringLiteral("9.0")) << "a saved row follows its stored line";
  EXPECT_EQ(adopted[1].quantityText, QStringLiteral("7")) << "the typed row wins over its stored line";
  EXPECT_TRUE(adopted[2].isExpanded) << "an unsaved line from elsewhere opens expanded";
  EXPECT_EQ(adopted[3].product, QStringLiteral("Typed"));

  // Nothing left: one blank row, only for a user who may create purchases.
  EXPECT_EQ(adoptedRows({}, purchaseWith({}), true, DateTime::local(2026, 3, 2), true).size(), 1);
  // The last argument becomes the blank row's addToInventory.
  EXPECT_TRUE(adoptedRows({}, purchaseWith({}), true, DateTime::local(2026, 3, 2), true)[0].addToInventory);
  EXPECT_TRUE(adoptedRows({}, purchaseWith({}), false, DateTime::local(2026, 3, 2), true).isEmpty());
}

TEST(PurchaseSheetRules, SaveRowChecksInOrder) {
  // The pay of 50 equals the total of 10 × 5, which is allowed; 50.01 in the overpaid row is the
  // first cent too many. That row is not meant for inventory, so it needs no sale price to reach
  // the pay check.
  SheetRow forStock = typed("l1", "Yarn", "10", "5", "50");
  forStock.addToInventory = true;
  SheetRow priced = forStock;
  priced.salePriceText = QStringLiteral("7");
  SheetRow overpaid = typed("l1", "Yarn", "10", "5", "50.01");
  const struct {
    const char* name;
    SheetRow row;
    const char* refusal;
  } cases[] = {
      {"noProduct", typed("l1", "  ", "1", "1"), "Please enter valid product, qty, and rate"},
      {"zeroRate", typed("l1", "Yarn", "1", "0"), "Please enter valid product, qty, and rate"},
      {"noSalePrice", forStock, "Please enter sale price when adding to inventory"},
      {"payEqualsTotal", priced, nullptr},
      {"payAboveTotal", overpaid, "Pay amount cannot exceed total (50.00)"},
  };
  for (const auto& c : cases) {
    // No value means the row may be saved; otherwise the value is the message, compared word for
    // word, including the total with two decimals.
    const std::optional<QString> refusal = saveRowRefusal(c.row);
    if (c.refusal) EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.name;
    else EXPECT_FALSE(refusal.has_value()) << c.name;
  }
}

TEST(PurchaseSheetRules, TheQuantityGuardKeepsTheTotalAboveThePay) {
  // The row holds 12 × 10 = 120 with 100 paid. The guard weighs the newly typed quantity, not the
  // row's 12, against the rate: 10 gives exactly 100 and passes, while 9.99 gives 99.90 and is
  // refused. An empty text and 0 pass, although their total would also be below the pay.
  const SheetRow row = typed("l1", "Yarn", "12", "10", "100");
  const struct {
    const char* typed;
    const char* refusal;
  } cases[] = {{"5", "Qty would reduce total to 50.00, which is less than paid (100.00). Clear pay amount first."},
               {"10", nullptr},
               {"", nullptr},
               {"0", nullptr},
               {"9.99", "Qty would reduce total to 99.90, which is less than paid (100.00). Clear pay amount first."}};
  for (const auto& c : cases) {
    const std::optional<QString> refusal = quantityRefusal(QString::fromLatin1(c.typed), row);
    if (c.refusal) EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.typed;
    else EXPECT_FALSE(refusal.has_value()) << c.typed;
  }
  // With no pay there is nothing to protect, so even a quantity of 1 passes.
  EXPECT_FALSE(quantityRefusal(QStringLiteral("1"), typed("l1", "Yarn", "12", "10", "")).has_value());
  // A whole number is written without decimals here, unlike the "5.0" that rowFromLine produces.
  EXPECT_EQ(lastValidQuantityText(12), QStringLiteral("12"));
  EXPECT_EQ(lastValidQuantityText(2.5), QStringLiteral("2.5"));
  // Fills the pay with the full total, 3 × 2.5, as money with two decimals; a row without a
  // quantity gives an empty text rather than "0.00".
  EXPECT_EQ(payFromTotal(typed("l1", "Yarn", "3", "2.5")), QStringLiteral("7.50"));
  EXPECT_EQ(payFromTotal(typed("l1", "Yarn", "", "2.5")), QString());
}

TEST(PurchaseSheetRules, CategoryChoicesAreTheFixedOnesItemsAndRememberedSortedByCharacterCodes) {
  // The live items' categories as the state keeps them (sorted, each once), one of them fixed too.
  const QStringList base = baseCategoryOptions(
      {QStringLiteral("KG"), QStringLiteral("dozen")},
      {FormMemorySuggestion{.value = QStringLiteral("Drum")}, FormMemorySuggestion{.value = QStringLiteral("KG")}});
  // "KG" is a fixed choice, an item category and a remembered value, yet appears once. Ordering by
  // character codes puts capitals before small letters, so "dozen" comes after "Roll".
  EXPECT_EQ(base, QStringList({"Bag", "Bottle", "Box", "Can", "Carton", "Drum", "Gram (g)", "KG", "Litre (L)", "Pack",
                               "Piece", "Roll", "dozen"}));
  // The row's own category is added at its sorted place, not at the end: "Bale" follows "Bag" and
  // precedes "Bottle", hence index 1.
  EXPECT_EQ(categoryOptionsFor(base, QStringLiteral("Bale")).indexOf(QStringLiteral("Bale")), 1);
  EXPECT_EQ(categoryOptionsFor(base, QStringLiteral(" ")), base) << "a blank category adds nothing";
}

}  // namespace
