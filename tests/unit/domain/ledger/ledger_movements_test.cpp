/*
 * Turns purchases, sales, expenses, batches, legacy items and edits into movements through
 * generateLedger and compares the result with hand-worked lists. The ledger comes out newest
 * first, but each running total is built from the oldest movement forward, so the expected totals
 * read from the bottom up. Totals are kept per trimmed item name with its case intact, whereas
 * products, which decide between direct entry and adjustment, ignore case. Later tests cover the
 * texts, units and independence of the finished movements, and a volume large enough to test the
 * bookkeeping of names.
 */
#include "ledger_fixtures.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

using namespace ledger_fixtures;

namespace {

// A total of nullopt stands for a movement outside inventory, which has no running balance; it
// differs from a balance of 0.
struct ExpectedMovement {
  QString item;
  QString party;
  double quantity;
  double amount;
  MovementType type;
  QString ref;
  QString referenceNo;
  std::optional<double> total;
  bool affectsInventory;
};

struct MovementCase {
  const char* name;
  LedgerRecords records;
  QList<ExpectedMovement> expected;  // newest first
};

// An ASSERT leaves only this helper, so a case with the wrong size is reported and the caller goes
// on to the next case. It must come before the loop, which indexes both lists.
void expectMovements(const InventoryLedger& actual, const QList<ExpectedMovement>& expected, const char* name) {
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (qsizetype i = 0; i < actual.size(); ++i) {
    // Adds the case, position and movement text to each failure inside the loop body.
    SCOPED_TRACE(std::string(name) + " #" + std::to_string(i) + " " + actual[i].toString().toStdString());
    EXPECT_EQ(actual[i].item, expected[i].item);
    EXPECT_EQ(actual[i].party, expected[i].party);
    EXPECT_EQ(actual[i].quantity, expected[i].quantity);
    EXPECT_EQ(actual[i].amount, expected[i].amount);
    EXPECT_EQ(actual[i].type, expected[i].type);
    EXPECT_EQ(actual[i].ref, expected[i].ref);
    EXPECT_EQ(actual[i].referenceNo, expected[i].referenceNo);
    EXPECT_EQ(actual[i].total, expected[i].total);
    EXPECT_EQ(actual[i].affectsInventory, expected[i].affectsInventory);
  }
}


}  // namespace

// Movements of equal time keep the order of their sources both on the page and in the balance:
// purchases, then sales, then edits. In the tie case day 1 gives 5, then 5 - 2 = 3; day 3 goes on
// with 3 + 10 = 13, 13 - 4 = 9 and 9 - 3 = 6. The row with 13 therefore stands above the row with
// 6, although 6 is the closing balance.
TEST(LedgerMovements, EachSourceBecomesItsMovement) {
  // These records differ from valid ones in a single flag, so the flag alone must keep them out of
  // the ledger.
  Purchase deletedPurchase = purchase({purchaseLine(QStringLiteral("Rice"), 5, day(1))});
  deletedPurchase.deleted = true;
  PurchaseLine unsaved = purchaseLine(QStringLiteral("Rice"), 5, day(1));
  unsaved.isSaved = false;
  Sale deletedSale = sale(QStringLiteral("Rice"), 1, day(2));
  deletedSale.deleted = true;

  // In the manual batch case the 09:00 batch is the direct entry though it stands second in the
  // list, and the adjustment batch of 08:00 does not take that role from it. The batch from a
  // purchase gives no movement, as the purchase itself does. "rice" starts its own balance at 2
  // while "Rice" stands at 5. Among the edits, Oil has a batch, so its increase is left out and
  // only the decrease counts, giving -3; Tea has none and runs 3, then 0.
  const QList<MovementCase> cases = {
      {"no records", {}, {}},
      {"purchases, a sale and running totals",
       {.purchases = {purchase({purchaseLine(QStringLiteral(" Cotton "), 10, day(1))}, QStringLiteral(" Ali "), 11),
                      purchase({purchaseLine(QStringLiteral("Cotton"), 5, day(3))}, QStringLiteral("Ali"), 12)},
        .sales = {sale(QStringLiteral("Cotton"), 4, day(2), QStringLiteral(" Bilal "), 40)}},
       {{"Cotton", "Ali", 5, 500, in, "purchase", "12", 11, true},
        {"Cotton", "Bilal", 4, 600, out, "sale", "40", 6, true},
        {"Cotton", "Ali", 10, 1000, in, "purchase", "11", 10, true}}},
      {"a purchase line outside inventory keeps the balance and gets no total",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Cotton"), 10, day(1)),
                                purchaseLine(QStringLiteral("Cotton"), 3, day(2), false)})}},
       {{"Cotton", "Supplier", 3, 300, in, "purchase", "7", std::nullopt, false},
        {"Cotton", "Supplier", 10, 1000, in, "purchase", "7", 10, true}}},
      {"zero, unsaved and deleted lines and records give nothing",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Rice"), 0, day(1)), unsaved}), deletedPurchase},
        .sales = {deletedSale, sale(QStringLiteral("Rice"), 0, day(2))}},
       {}},
      {"the first manual batch of a product is its direct entry, the later ones adjustments",
       {.stockBatches = {batch(QStringLiteral("rice "), 2, day(1, 10)), batch(QStringLiteral("Rice"), 4, day(1, 9)),
                         batch(QStringLiteral("Rice"), 1, day(1, 8), StockSourceType::adjustment),
                         batch(QStringLiteral("Rice"), 9, day(1, 7), StockSourceType::purchase)}},
       {{"rice", "Stock Adjustment", 2, 20, in, "adjustment", "-", 2, true},
        {"Rice", "Direct Entry", 4, 40, in, "direct", "-", 5, true},
        {"Rice", "Stock Adjustment", 1, 10, in, "adjustment", "-", 1, true}}},
      {"a legacy item counts until a batch tracks its product",
       {.items = {item(QStringLiteral("Sugar"), 5, day(1)), item(QStringLiteral("Salt"), 2, day(2))},
        .stockBatches = {batch(QStringLiteral(" SALT "), 1, day(3), StockSourceType::purchase)}},
       {{"Sugar", "Direct Entry", 5, 25, in, "direct", "-", 5, true}}},
      {"item edits: a decrease always, an increase only without batches",
       {.itemEditHistory = {edit(QStringLiteral("Tea"), 10, 7, day(4)), edit(QStringLiteral("Tea"), 7, 10, day(3)),
                            edit(QStringLiteral("Oil"), 10, 7, day(2)), edit(QStringLiteral("Oil"), 7, 10, day(1)),
                            edit(QStringLiteral("Oil"), 7, 7, day(5))},
        .stockBatches = {batch(QStringLiteral("oil"), 1, day(1, 1), StockSourceType::purchase)}},
       {{"Tea", "Stock Adjustment", 3, 0, out, "adjustment", "-", 0, true},
        {"Tea", "Stock Adjustment", 3, 0, in, "adjustment", "-", 3, true},
        {"Oil", "Stock Adjustment", 3, 0, out, "adjustment", "-", -3, true}}},
      {"a purchase-linked expense line is an inwards movement outside inventory",
       {.factoryExpenses =
            {expenseSheet(QStringLiteral(" Freight"), 250, QStringLiteral("p1"), QStringLiteral("L1"), day(2)),
             expenseSheet(QStringLiteral("Labour"), std::nullopt, QStringLiteral("p1"), QStringLiteral("L1"), day(1)),
             expenseSheet(QStringLiteral("Rent"), 90, QString(), QStringLiteral("L1"), day(3))}},
       {{"Cotton", "Expense: Freight", 0, 250, in, "expense", "exp-1", std::nullopt, false},
        {"Cotton", "Expense: Labour", 0, 0, in, "expense", "exp-1", std::nullopt, false}}},
      {"equal times keep the order the sources are gathered in, whatever order the records are in",
       {.itemEditHistory = {edit(QStringLiteral("Cotton"), 10, 7, day(3))},
        .purchases = {purchase({purchaseLine(QStringLiteral("Cotton"), 10, day(3))}, QStringLiteral("Ali"), 11),
                      purchase({purchaseLine(QStringLiteral("Cotton"), 5, day(1))}, QStringLiteral("Ali"), 12)},
        .sales = {sale(QStringLiteral("Cotton"), 4, day(3), QStringLiteral("Bilal"), 40),
                  sale(QStringLiteral("Cotton"), 2, day(1), QStringLiteral("Bilal"), 41)}},
       {{"Cotton", "Ali", 10, 1000, in, "purchase", "11", 13, true},
        {"Cotton", "Bilal", 4, 600, out, "sale", "40", 9, true},
        {"Cotton", "Stock Adjustment", 3, 0, out, "adjustment", "-", 6, true},
        {"Cotton", "Ali", 5, 500, in, "purchase", "12", 5, true},
        {"Cotton", "Bilal", 2, 300, out, "sale", "41", 3, true}}},
      {"balances are kept per exact item name",
       {.sales = {sale(QStringLiteral("rice"), 2, day(2))}, .stockBatches = {batch(QStringLiteral("Rice"), 5, day(1))}},
       {{"rice", "A", 2, 300, out, "sale", "3", -2, true},
        {"Rice", "Direct Entry", 5, 50, in, "direct", "-", 5, true}}},
  };
  const LedgerService ledger;
  // A balance may go below zero: in the last case "rice" is sold without stock under that exact
  // name and ends at -2, while "Rice" keeps its 5.
  for (const MovementCase& c : cases) expectMovements(ledger.generateLedger(c.records), c.expected, c.name);
}

TEST(LedgerMovements, PurchaseFieldsAndTexts) {
  const LedgerService ledger;
  // The line is not synced to inventory, so its text shows a null total and the type PURCHASE
  // instead of IN.
  const InventoryLedger movements = ledger.generateLedger(
      {.purchases = {purchase({purchaseLine(QStringLiteral("Cotton"), 12.5, day(1), false, QStringLiteral("L9"))})}});
  ASSERT_EQ(movements.size(), 1);
  const InventoryMovement& m = movements[0];
  EXPECT_EQ(m.unit, QStringLiteral("kg"));
  EXPECT_EQ(m.salePrice, 120);
  EXPECT_EQ(m.purchaseLineId, QStringLiteral("L9"));
  // A movement writes its quantity with a sign and two decimals, unlike the one decimal of a
  // display row.
  EXPECT_EQ(m.formattedQuantity(), QStringLiteral("+12.50"));
  EXPECT_EQ(m.toString(),
            QStringLiteral("InventoryMovement(item: Cotton, party: Supplier, unit: kg, qty: +12.50, total: "
                           "null, type: PURCHASE, ref: purchase#7, affectsInventory: false)"));

  // A sale has no unit of its own, so the text leaves it blank. Nothing was bought before, so 3
  // sold units bring the total to -3.0.
  const InventoryLedger sold = ledger.generateLedger({.sales = {sale(QStringLiteral("Tea"), 3, day(1))}});
  EXPECT_EQ(sold[0].toString(),
            QStringLiteral("InventoryMovement(item: Tea, party: A, unit: , qty: -3.00, total: -3.0, "
                           "type: OUT, ref: sale#3, affectsInventory: true)"));
}

// The spaces stand before, after or on both sides of the categories, so trimming one end only
// would not pass.
TEST(LedgerMovements, UnitsAreTheTrimmedCategoriesOfPurchasesBatchesAndItems) {
  PurchaseLine bought = purchaseLine(QStringLiteral("Cotton"), 4, day(1));
  bought.category = QStringLiteral(" kg ");
  StockBatch counted = batch(QStringLiteral("Rice"), 2, day(2));
  counted.category = QStringLiteral("  bag");
  StockBatch adjusted = batch(QStringLiteral("Rice"), 1, day(3), StockSourceType::adjustment);
  adjusted.category = QStringLiteral("sack ");
  Item legacy = item(QStringLiteral("Sugar"), 5, day(4));
  legacy.category = QStringLiteral(" pcs ");
  const LedgerService ledger;
  // Seven records give six movements, because the Salt item has a quantity of 0. The increase of
  // Tea counts since no batch tracks Tea.
  const InventoryLedger movements =
      ledger.generateLedger({.itemEditHistory = {edit(QStringLiteral("Tea"), 1, 3, day(6))},
                             .items = {item(QStringLiteral("Salt"), 0, day(1)), legacy},
                             .purchases = {purchase({bought})},
                             .sales = {sale(QStringLiteral("Cotton"), 1, day(5))},
                             .stockBatches = {counted, adjusted}});
  ASSERT_EQ(movements.size(), 6);
  // The two blanks are the edit of day 6 and the sale of day 5, which carry no category. The
  // cotton sale does not borrow the kg of the cotton purchase.
  const QStringList expected = {"", "", "pcs", "sack", "bag", "kg"};  // newest first
  for (qsizetype i = 0; i < movements.size(); ++i)
    EXPECT_EQ(movements[i].unit, expected[i]) << movements[i].toString().toStdString();
  // Amounts come from the item's price and the batch's cost: 5 x 5 = 25 for Sugar and 1 x 10 = 10
  // for the adjusted batch.
  EXPECT_EQ(movements[2].amount, 25);
  EXPECT_EQ(movements[3].amount, 10);
}

// A ledger must outlive changes to its source records: it may not look up a name, price or id in
// them later.
TEST(LedgerMovements, KeepTheirTextsWhenTheRecordsChangeAfterwards) {
  LedgerRecords records{
      .factoryExpenses = {expenseSheet(QStringLiteral(" Freight"), 250, QStringLiteral("p1"), QStringLiteral("L9"),
                                       day(2))},
      .purchases = {purchase({purchaseLine(QStringLiteral("Cotton"), 4, day(1), true, QStringLiteral("L9"))})}};
  const LedgerService ledger;
  const InventoryLedger movements = ledger.generateLedger(records);
  // Each of these fields feeds something checked below, and they are changed only after the ledger
  // exists, so a movement still reading from the records would show the new value.
  records.purchases[0].partyName = QStringLiteral("Someone else");
  records.purchases[0].receiptNo = 99;
  records.purchases[0].lines[0].lineId = QStringLiteral("L1");
  records.purchases[0].lines[0].salePrice = 1;
  records.purchases[0].lines[0].price = 1;
  records.purchases[0].lines[0].category = QStringLiteral("box");
  records.factoryExpenses[0].factoryExpenseId = QStringLiteral("exp-2");
  records.factoryExpenses[0].lines[0].name = QStringLiteral("Rent");

  ASSERT_EQ(movements.size(), 2);
  // The expense of day 2 comes first, the purchase of day 1 second.
  EXPECT_EQ(movements[0].party, QStringLiteral("Expense: Freight"));
  EXPECT_EQ(movements[0].referenceNo, QStringLiteral("exp-1"));
  EXPECT_EQ(movements[0].purchaseLineId, QStringLiteral("L9"));
  EXPECT_EQ(movements[1].party, QStringLiteral("Supplier"));
  EXPECT_EQ(movements[1].referenceNo, QStringLiteral("7"));
  EXPECT_EQ(movements[1].purchaseLineId, QStringLiteral("L9"));
  EXPECT_EQ(movements[1].salePrice, 120);
  // 4 units at the old price of 100; the new price of 1 would give 4.
  EXPECT_EQ(movements[1].amount, 400);
  EXPECT_EQ(movements[1].unit, QStringLiteral("kg"));
}

// A shop with thousands of receipts, more than the ledger gathers in one step and more separate
// copies of its names than it remembers by address: whether the names are shared copies, each
// line's own copy (as read from a file) or copies with surrounding spaces, every line counts
// against its own trimmed name, and the running balances come out as a shopkeeper would count.
TEST(LedgerMovements, ManyReceiptsKeepOneBalancePerTrimmedName) {
  const QStringList names = {QStringLiteral("Rice"), QStringLiteral("Salt"), QStringLiteral("Tea")};
  enum class Copies { shared, ownCopy, padded };
  // Picks the names in turn by line number, so n = 4 gives Salt. The kinds of copy differ in
  // memory or spacing, never in the name left after trimming.
  const auto nameFor = [&](Copies copies, qsizetype n) {
    const QString& name = names[n % names.size()];
    switch (copies) {
      case Copies::shared:
        // Returning a QString shares its data, so all lines with this name point to the same
        // characters.
        return name;
      case Copies::ownCopy:
        // Building from a pointer and a length copies the characters, so each line's name has its
        // own address though the text is equal.
        return QString(name.constData(), name.size());
      case Copies::padded:
        // Odd lines get one space in front, even lines two behind. Because the count of names is
        // odd, each name occurs in both forms.
        return n % 2 ? QStringLiteral(" ") + name : name + QStringLiteral("  ");
    }
    return name;
  };
  const struct {
    const char* name;
    Copies copies;
  } cases[] = {{"shared names", Copies::shared}, {"each line its own copy", Copies::ownCopy},
               {"copies with spaces", Copies::padded}};
  // The 6,000 lines give each name 2,000: 1,000 at even positions with 1 unit and 1,000 at odd
  // positions with 2, which makes 3,000.
  constexpr int kSales = 3000;  // two lines each, 1 and 2 units: every name sells 3,000 units
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LedgerRecords records;
    QList<PurchaseLine> stock;
    // The stock is dated the day before the first sale, so each balance starts at 10,000 and falls
    // from there.
    for (const QString& name : names) stock.append(purchaseLine(name, 10000, day(1)));
    records.purchases = {purchase(stock)};
    for (int s = 0; s < kSales; ++s) {
      // One second apart, so receipts never tie. The two lines of one receipt do share a time, but
      // neighbouring positions always have different names, so no name has two movements at the
      // same moment.
      const DateTime at = day(2).addSeconds(s);
      Sale receipt = sale(nameFor(c.copies, 2 * s), 1, at);
      // Copying the first line keeps its date, rate and saved flag; only the name and quantity
      // change.
      SaleLine second = receipt.lines[0];
      second.itemName = nameFor(c.copies, 2 * s + 1);
      second.quantity = 2;
      receipt.lines.append(second);
      records.sales.append(receipt);
    }

    const InventoryLedger ledger = LedgerService().generateLedger(records);
    // Three purchases and 6,000 sale lines make 6,003 movements; a line lost between gathering
    // steps would show here.
    ASSERT_EQ(ledger.size(), 3 + 2 * kSales);
    // Newest first: the first movement of each name carries its closing balance.
    QHash<QString, double> closing;
    // Later rows of a name are older and are skipped. Reading the total without a check is valid
    // because all these purchases and sales affect inventory and so carry one.
    for (const InventoryMovement& movement : ledger)
      if (!closing.contains(movement.item)) closing.insert(movement.item, *movement.total);
    const QHash<QString, double> expected = {
        {QStringLiteral("Rice"), 7000}, {QStringLiteral("Salt"), 7000}, {QStringLiteral("Tea"), 7000}};
    // 10,000 - 3,000 = 7,000 for each name. Comparing whole hashes also fails on an extra key,
    // such as a name that kept its spaces.
    EXPECT_EQ(closing, expected);
  }
}

// Products are told apart by their names lower-cased, nothing more: a manual batch is the direct
// entry only for the first of its product, and a legacy item counts only while no batch has its
// product. Names of plain ASCII and others are compared alike, including names whose lower case
// is plain ASCII though they are not (the Kelvin sign lower-cases to "k").
TEST(LedgerMovements, ProductsAreTheirNamesLowerCased) {
  // The sign is a single character outside ASCII, so this name and "kale" differ as written and
  // meet only after lower-casing.
  const QString kelvin = QString(QChar(0x212A)) + QStringLiteral("ale");  // "Kale" with the Kelvin sign
  struct Expected {
    QString item;
    QString ref;
  };
  // In ASCII, @ and ` differ by the same bit as a capital and its small letter, and so do [ and {.
  // Lower-casing by setting that bit everywhere would merge these products, so each must stay a
  // direct entry of its own. In the last case the batches cover KALE and OIL but neither Tea`,
  // which is not Tea@, nor Oils, which only begins like oil.
  const struct {
    const char* name;
    QList<StockBatch> batches;
    QList<Item> items;
    QList<Expected> expected;  // newest first
  } cases[] = {
      {"letters of either case are one product",
       {batch(QStringLiteral("Rice"), 1, day(1)), batch(QStringLiteral("rICE"), 1, day(2)),
        batch(QStringLiteral("RICE"), 1, day(3))},
       {},
       {{"RICE", "adjustment"}, {"rICE", "adjustment"}, {"Rice", "direct"}}},
      {"other characters are not lower-cased",
       {batch(QStringLiteral("Tea@1"), 1, day(1)), batch(QStringLiteral("Tea`1"), 1, day(2)),
        batch(QStringLiteral("Tea[1"), 1, day(3)), batch(QStringLiteral("Tea{1"), 1, day(4))},
       {},
       {{"Tea{1", "direct"}, {"Tea[1", "direct"}, {"Tea`1", "direct"}, {"Tea@1", "direct"}}},
      {"the Kelvin sign's name meets its ASCII equal",
       {batch(kelvin, 1, day(1)), batch(QStringLiteral("KALE"), 1, day(2)), batch(QStringLiteral("Kale"), 1, day(3))},
       {},
       {{"Kale", "adjustment"}, {"KALE", "adjustment"}, {kelvin, "direct"}}},
      {"names beyond ASCII of either case are one product",
       {batch(QStringLiteral("\u00C7ay"), 1, day(1)), batch(QStringLiteral("\u00E7AY"), 1, day(2)),
        batch(QStringLiteral("\u00C7ai"), 1, day(3))},
       {},
       {{"\u00C7ai", "direct"}, {"\u00E7AY", "adjustment"}, {"\u00C7ay", "direct"}}},
      {"equal times: the first batch in the list is the direct entry, and shown first",
       {batch(QStringLiteral("salt"), 1, day(1)), batch(QStringLiteral("Salt"), 1, day(1)),
        batch(QStringLiteral("SALT"), 1, day(1))},
       {},
       {{"salt", "direct"}, {"Salt", "adjustment"}, {"SALT", "adjustment"}}},
      {"a legacy item counts until a batch of any case has its product",
       {batch(kelvin, 1, day(1), StockSourceType::purchase),
        batch(QStringLiteral("oil"), 1, day(1), StockSourceType::purchase),
        batch(QStringLiteral("Tea@"), 1, day(1), StockSourceType::purchase)},
       {item(QStringLiteral("KALE"), 1, day(2)), item(QStringLiteral("OIL"), 1, day(3)),
        item(QStringLiteral("Tea`"), 1, day(4)), item(QStringLiteral("Oils"), 1, day(5))},
       {{"Oils", "direct"}, {"Tea`", "direct"}}},
  };
  const LedgerService ledger;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Batches and items share one call because the batches decide whether an item counts at all.
    // The designated fields must stay in the order LedgerRecords declares them.
    const InventoryLedger movements = ledger.generateLedger({.items = c.items, .stockBatches = c.batches});
    // The expected list is indexed below, so a different size has to stop the test first.
    ASSERT_EQ(movements.size(), c.expected.size());
    for (qsizetype i = 0; i < movements.size(); ++i) {
      // Lower-casing only decides which names are one product; the movement itself shows the name
      // as its record spells it, Kelvin sign included.
      EXPECT_EQ(movements[i].item, c.expected[i].item) << i;
      EXPECT_EQ(movements[i].ref, c.expected[i].ref) << i;
    }
  }
}
