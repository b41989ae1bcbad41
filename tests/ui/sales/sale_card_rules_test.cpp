// A sale card's decisions as tables: how stored quantities load and read back, when typed rows
// count as unsaved, what stock each row may take, and what a save hands to the business state.

#include "ui/sales/sale_card_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace SaleCardRules;

// Quantity and rate are given as typed text, because reading numbers out of that text is part of
// what is tested.
SaleRow row(const QString& item, const QString& quantity, const QString& rate = QStringLiteral("10"),
            double tax = 0) {
  return {.item = item, .category = QStringLiteral("Bag"), .quantityText = quantity, .rateText = rate,
          .taxPercentage = tax};
}

// A live stored line. Its category is the one row() uses, so a typed row never differs from it by
// category alone.
SaleLine line(const QString& item, double quantity, double rate = 10, bool isLoan = false) {
  SaleLine made = SaleLine::create();
  made.itemName = item;
  made.category = QStringLiteral("Bag");
  made.quantity = quantity;
  made.rate = rate;
  made.isSaved = true;
  made.isLoan = isLoan;
  return made;
}

Item stocked(const QString& name, double quantity, bool deleted = false) {
  Item made = Item::create(QStringLiteral("Bag"), name, 100, quantity);
  made.deleted = deleted;
  return made;
}

TEST(SaleCardRules, StoredQuantitiesLoadAtFullPrecisionAndReadBackTheSame) {
  const struct {
    double stored;
    const char* shown;
  } cases[] = {{12, "12"}, {2.5, "2.5"}, {0.001, "0.001"}, {1.126, "1.126"}, {0, "0"},
               {std::nan(""), "0"}, {std::numeric_limits<double>::infinity(), "0"}, {-3, "-3"}};
  for (const auto& c : cases) {
    EXPECT_EQ(quantityText(c.stored), QString::fromLatin1(c.shown)) << c.stored;
    // Only finite values can make the round trip: NaN and infinity show as "0", which reads back
    // as 0. The comparison below is exact, so 0.001 must not pick up any rounding on the way.
    if (std::isfinite(c.stored)) {
      EXPECT_EQ(row("x", quantityText(c.stored)).quantity(), c.stored);
    }
  }
  EXPECT_EQ(rateText(150), QStringLiteral("150.0"));
  EXPECT_EQ(row("x", "1", " 150.00 ").rate(), 150);
  // Qt's number parser accepts "nan" and "inf" as numbers, so they have to be turned into 0 on
  // purpose, or they would spread into every sum they enter.
  EXPECT_EQ(row("x", "nan", "inf").total(), 0);
}

TEST(SaleCardRules, RowsOfASaleAreItsLiveLinesOrOneBlankRow) {
  Sale sale = Sale::create();
  SaleLine gone = line(QStringLiteral("Gone"), 1);
  gone.deleted = true;
  sale.lines = {gone, line(QStringLiteral("Sugar"), 0.001, 150, true)};
  const SaleRow blank{.category = QStringLiteral("Bag"), .taxPercentage = 17};
  const QList<SaleRow> rows = rowsOf(sale, blank);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].item, QStringLiteral("Sugar"));
  EXPECT_EQ(rows[0].quantityText, QStringLiteral("0.001"));
  EXPECT_EQ(rows[0].rateText, QStringLiteral("150.0"));
  EXPECT_TRUE(isLoanOf(sale));
  // Loaded rows are no change; the same sale saved again keeps its 0.001.
  EXPECT_FALSE(hasUnsaved(sale, rows, true));
  // A sale with no lines gives the blank row exactly as passed in, with its category and its tax
  // of 17.
  EXPECT_EQ(rowsOf(Sale::create(), blank), QList<SaleRow>{blank});
}

TEST(SaleCardRules, TypedRowsAreUnsavedWhenTheyDifferFromTheStoredLines) {
  Sale sale = Sale::create();
  sale.lines = {line(QStringLiteral("Sugar"), 2, 150)};
  const QList<SaleRow> loaded = rowsOf(sale, {});
  // Names are compared trimmed and figures as numbers, so " Sugar ", "2.0" and "150.00" equal the
  // stored Sugar, 2 and 150. Blank rows count for nothing: even when they are all that is left,
  // the stored line missing from them is not taken as a change.
  const struct {
    const char* what;
    QList<SaleRow> rows;
    bool isLoan;
    bool unsaved;
  } cases[] = {
      {"as stored", loaded, false, false},
      {"a blank row added", loaded + QList<SaleRow>{SaleRow{}}, false, false},
      {"the same number typed otherwise", {row(QStringLiteral(" Sugar "), QStringLiteral("2.0"), QStringLiteral("150.00"))}, false, false},
      {"credit instead of cash", loaded, true, true},
      {"another quantity", {row(QStringLiteral("Sugar"), QStringLiteral("3"), QStringLiteral("150"))}, false, true},
      {"a second product", loaded + QList<SaleRow>{row(QStringLiteral("Rice"), QStringLiteral("1"))}, false, true},
      {"only blank rows", {SaleRow{}}, false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasUnsaved(sale, c.rows, c.isLoan), c.unsaved) << c.what;
  EXPECT_TRUE(hasUnsaved(Sale::create(), {row(QStringLiteral("Rice"), QStringLiteral("1"))}, false));
}

TEST(SaleCardRules, TheFingerprintFollowsWhatTheRowsShow) {
  Sale sale = Sale::create();
  sale.lines = {line(QStringLiteral("Sugar"), 2)};
  const QString before = fingerprint(sale);
  Sale renamed = sale;
  renamed.lines[0].itemName = QStringLiteral("Salt");
  Sale paid = sale;
  paid.pendingBalance = 99;  // not shown in the rows
  EXPECT_NE(fingerprint(renamed), before);
  EXPECT_EQ(fingerprint(paid), before);
}

TEST(SaleCardRules, TotalsIncludeEachRowsOwnTax) {
  // The rows come to 2 x 100 + 1 x 50 + 1 x 10 = 260. Tax is 17% of 200 = 34 on A and nothing on B
  // or C, which gives 294.
  const QList<SaleRow> rows{row("A", "2", "100", 17), row("B", "1", "50", 0), row("C", "1", "10", 150)};
  EXPECT_DOUBLE_EQ(subtotal(rows), 260);
  EXPECT_DOUBLE_EQ(taxAmount(rows), 34);  // a percentage above 100 counts as none
  EXPECT_DOUBLE_EQ(grandTotal(rows), 294);
}

TEST(SaleCardRules, CategoryOptionsAreTheStandardUsedAndRememberedOnesOnce) {
  const QStringList options =
      categoryOptions({QStringLiteral("KG"), QStringLiteral("Yarn")}, {{.value = QStringLiteral("bale")}});
  EXPECT_EQ(options, QStringList({"Bag", "Bottle", "Box", "Can", "Carton", "Gram (g)", "KG", "Litre (L)", "Pack",
                                  "Piece", "Roll", "Yarn", "bale"}));
  // A current category that the options lack goes on top; one already listed, or a blank one,
  // leaves the list unchanged.
  EXPECT_EQ(categoriesWithCurrent(options, QStringLiteral("Sack")).first(), QStringLiteral("Sack"));
  EXPECT_EQ(categoriesWithCurrent(options, QStringLiteral("KG")), options);
  EXPECT_EQ(categoriesWithCurrent(options, QStringLiteral("  ")), options);
}

TEST(SaleCardRules, EachRowMayTakeTheStockLeftForIt) {
  // What a row may take is the item's stock, less what pending sales reserve, less the sale's
  // other rows of the same item, plus the sale's own saved lines if their stock was already taken.
  // For rows of 6 and 5 on a stock of 10, the first has 10 - 5 = 5 left to it and is refused.
  const struct {
    const char* what;
    QList<Item> items;
    double reserved;
    // Tells whether the saved lines have already been taken out of the stock. If so, the 2 left
    // and the saved 5 together allow 7; if not, adding the 5 would count goods that are not there,
    // and only 2 may be taken.
    bool stockApplied;
    QList<SaleLine> savedLines;
    QList<SaleRow> rows;
    // When off, a name outside the inventory counts as a stock of 0 and is refused; when on, it is
    // not held to any stock.
    bool independentSales;
    // Empty when every row fits. Otherwise it is the text for the first row that does not, with
    // the name as typed in that row, not as the item is stored, and the figures at two decimals.
    std::optional<QString> refusal;
  } cases[] = {
      {"equal to the stock", {stocked("Sugar 50kg", 10)}, 0, false, {}, {row("Sugar 50kg", "10")}, false, std::nullopt},
      {"names match by product key", {stocked("sugar 50kg", 10)}, 0, false, {}, {row("Sugar 50-Kg", "11")}, false,
       QStringLiteral("Sugar 50-Kg available: 10.00, trying: 11.00")},
      {"two rows of one item", {stocked("Sugar", 10)}, 0, false, {}, {row("Sugar", "6"), row("sugar", "5")}, false,
       QStringLiteral("Sugar available: 5.00, trying: 6.00")},
      {"pending sales hold some", {stocked("Sugar", 10)}, 4, false, {}, {row("Sugar", "7")}, false,
       QStringLiteral("Sugar available: 6.00, trying: 7.00")},
      {"own saved lines come back", {stocked("Sugar", 2)}, 0, true, {line("Sugar", 5)}, {row("Sugar", "7")}, false,
       std::nullopt},
      {"own lines of an unapplied sale do not", {stocked("Sugar", 2)}, 0, false, {line("Sugar", 5)},
       {row("Sugar", "7")}, false, QStringLiteral("Sugar available: 2.00, trying: 7.00")},
      {"within the engine's tolerance", {stocked("Sugar", 0.3)}, 0, false, {}, {row("Sugar", "0.1"), row("Sugar", "0.2")},
       false, std::nullopt},
      {"a deleted item holds no stock", {stocked("Sugar", 50, true)}, 0, false, {}, {row("Sugar", "1")}, false,
       QStringLiteral("Sugar available: 0.00, trying: 1.00")},
      {"outside the inventory, independent sales off", {}, 0, false, {}, {row("Service", "1")}, false,
       QStringLiteral("Service available: 0.00, trying: 1.00")},
      {"outside the inventory, independent sales on", {}, 0, false, {}, {row("Service", "1")}, true, std::nullopt},
      {"blank rows and zero quantities are not checked", {}, 0, false, {}, {SaleRow{}, row("Rice", "0")}, false,
       std::nullopt},
  };
  for (const auto& c : cases) {
    Sale sale = Sale::create();
    sale.stockApplied = c.stockApplied;
    sale.lines = c.savedLines;
    const SaleStockView stock{.items = c.items,
                              .reservedForPendingSales = [&c](const QString&) { return c.reserved; },
                              .independentSales = c.independentSales};
    // Rows of 0.1 and 0.2 on a stock of 0.3 pass only thanks to the tolerance: in floating point
    // 0.3 - 0.2 comes out just under 0.1.
    EXPECT_EQ(stockRefusal(sale, c.rows, stock), c.refusal) << c.what;
  }
}

TEST(SaleCardRules, ASaveStoresOneLinePerFilledRowOnACopyOfTheSale) {
  const QList<Item> items{stocked(QStringLiteral("Sugar"), 10)};
  const SaleStockView stock{.items = items, .reservedForPendingSales = {}, .independentSales = true};
  const DateTime date = DateTime::now();
  // Two of these four rows become lines: the blank one names no item, and "abc" is no number, so
  // Rice has no quantity to sell.
  const QList<SaleRow> rows{row("Sugar ", "2", "150", 17), SaleRow{}, row("Rice", "abc"), row("Service", "1", "40", 17)};
  const QList<SaleLine> lines = linesOf(rows, true, date, stock);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].itemName, QStringLiteral("Sugar"));
  EXPECT_EQ(lines[0].itemId, items[0].itemId);
  EXPECT_FALSE(lines[0].nonInventory);
  // Service matches none of the items, so its line carries no item id and is marked as outside the
  // inventory.
  EXPECT_TRUE(lines[1].nonInventory);
  EXPECT_TRUE(lines[1].itemId.isEmpty());
  for (const SaleLine& made : lines) {
    EXPECT_TRUE(made.isLoan);
    EXPECT_TRUE(made.isSaved);
    EXPECT_EQ(made.dateTime, date);
  }

  Sale stored = Sale::create();
  stored.lines = {line(QStringLiteral("Old"), 1)};
  const Sale saved = savedSale(stored, lines, QStringLiteral("Ali"), QStringLiteral("0300"), date, QStringLiteral(" NTN-1 "));
  EXPECT_EQ(stored.lines.first().itemName, QStringLiteral("Old")) << "the state's own sale is left alone";
  EXPECT_EQ(saved.lines.size(), 2);
  EXPECT_EQ(saved.customerName, QStringLiteral("Ali"));
  EXPECT_DOUBLE_EQ(saved.taxPercentage, 17);
  // Sugar's 300 and Service's 40, both at 17%, give 51 + 6.80 = 57.80.
  EXPECT_DOUBLE_EQ(saved.taxAmount, 57.8);
  EXPECT_EQ(saved.taxRegistrationNumber, QStringLiteral("NTN-1"));
  // This sale's only row has no tax, so the registration number is left off although one was
  // passed.
  EXPECT_TRUE(savedSale(stored, linesOf({row("Rice", "1")}, false, date, stock), {}, {}, date, QStringLiteral("NTN-1"))
                  .taxRegistrationNumber.isEmpty());
}

// A receipt of rows not saved yet prints the rows with an item name and a quantity above 0, with
// their rate (0 when it reads as no number) and tax, on cash or credit and dated as the card is.
TEST(SaleCardRules, AReceiptOfUnsavedRowsPrintsTheFilledRows) {
  const DateTime date = DateTime::local(2026, 12, 3, 9, 15);
  const QList<SaleLine> lines = previewLines({row(QStringLiteral(" Sugar "), QStringLiteral("2"), QStringLiteral("100"), 5),
                                              row(QStringLiteral("  "), QStringLiteral("3")),
                                              row(QStringLiteral("Rice"), QStringLiteral("0")),
                                              row(QStringLiteral("Oil"), QStringLiteral("-1")),
                                              row(QStringLiteral("Salt"), QStringLiteral("abc")),
                                              row(QStringLiteral("Tea"), QStringLiteral("1.5"), QStringLiteral("x"))},
                                             true, date);
  // Sugar and Tea remain of the six rows: one has a blank name, and the quantities "0", "-1" and
  // "abc" are not above 0.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].itemName, QStringLiteral("Sugar"));
  EXPECT_EQ(lines[0].quantity, 2);
  EXPECT_EQ(lines[0].rate, 100);
  EXPECT_EQ(lines[0].taxPercentage, 5);
  EXPECT_TRUE(lines[0].isLoan);
  EXPECT_EQ(lines[0].dateTime, date);
  EXPECT_EQ(lines[1].itemName, QStringLiteral("Tea"));
  // A rate that is no number does not drop the row, unlike such a quantity.
  EXPECT_EQ(lines[1].rate, 0);
  EXPECT_FALSE(lines[1].deleted);
}

}  // namespace
