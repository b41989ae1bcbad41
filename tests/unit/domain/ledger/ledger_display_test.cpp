/*
 * Follows inventory movements from the ledger to the screen: filtering them, folding or merging
 * them into display rows, and adding the rows up into summary boxes. Most movements are built by
 * hand here, so a test can set a party, date or line id that the ledger itself would derive from
 * records. One test runs the real generator instead and compares its filtered ledger with the
 * filtered plain list. Rows come out newest first whatever the input order, so the row indexes in
 * the checks follow the dates.
 */
#include "ledger_fixtures.h"

#include <gtest/gtest.h>

using namespace ledger_fixtures;

namespace {


// Builds one movement directly, bypassing the ledger's own derivation. The defaults describe a
// purchase into inventory, and the total is left unset. Designated initializers must follow the
// order in which the struct declares its fields, so reordering that struct breaks this builder.
InventoryMovement movement(const QString& item, const QString& party, double quantity, const DateTime& at,
                           MovementType type = MovementType::inwards, const QString& ref = QStringLiteral("purchase"),
                           bool affectsInventory = true, double amount = 0, const QString& lineId = {}) {
  return {.item = item,
          .party = party,
          .quantity = quantity,
          .amount = amount,
          .date = at,
          .type = type,
          .ref = ref,
          .purchaseLineId = lineId,
          .affectsInventory = affectsInventory};
}

// Keeps the order of the movements, so comparing the names checks both what a filter kept and that
// it did not reorder anything.
QStringList itemsOf(const QList<InventoryMovement>& movements) {
  QStringList items;
  for (const InventoryMovement& m : movements) items << m.item;
  return items;
}

}  // namespace

TEST(LedgerFilter, EachFilterAtItsEdges) {
  // The times crowd the edges of day 5: one minute after its midnight, two moments within its last
  // second, the last millisecond of day 4 and the exact midnight that starts day 6.
  const QList<InventoryMovement> movements = {
      movement(QStringLiteral("Rice"), QStringLiteral("Ali"), 1, day(5, 0, 1)),
      movement(QStringLiteral("brick"), QStringLiteral("Bilal"), 1, day(5, 23, 59, 59, 0), out, QStringLiteral("sale")),
      movement(QStringLiteral("Sugar"), QStringLiteral("ali khan"), 1, day(5, 23, 59, 59, 500)),
      movement(QStringLiteral("Brown rice"), QStringLiteral("Bilal"), 1, day(4, 23, 59, 59, 999)),
      movement(QStringLiteral("Tea"), QStringLiteral("Zara"), 1, day(6, 0, 0)),
  };
  struct Case {
    const char* name;
    LedgerFilter filter;
    QStringList kept;
  };
  // Queries match anywhere in the text, so RI finds brick as well as Rice. With a leading space it
  // finds only Brown rice, because the space is part of what is searched for. Date limits work on
  // whole days: from day 5 at 18:00 still keeps Rice at 00:01, and to day 5 at 08:00 keeps Sugar
  // at 23:59:59.500 but drops Tea at the next midnight.
  const QList<Case> cases = {
      {"no filter keeps all, in order", {}, {"Rice", "brick", "Sugar", "Brown rice", "Tea"}},
      {"item query ignores case", {.itemQuery = QStringLiteral("RI")}, {"Rice", "brick", "Brown rice"}},
      {"item query is not trimmed", {.itemQuery = QStringLiteral(" ri")}, {"Brown rice"}},
      {"an empty query accepts everything", {.itemQuery = QString()}, {"Rice", "brick", "Sugar", "Brown rice", "Tea"}},
      {"party query", {.partyQuery = QStringLiteral("ALI")}, {"Rice", "Sugar"}},
      {"type", {.typeFilter = out}, {"brick"}},
      {"from keeps the whole first day, whatever its time", {.from = day(5, 18)}, {"Rice", "brick", "Sugar", "Tea"}},
      // The whole "to" day counts, its last second included.
      {"to keeps the whole last day", {.to = day(5, 8)}, {"Rice", "brick", "Sugar", "Brown rice"}},
      {"one day", {.from = day(5), .to = day(5)}, {"Rice", "brick", "Sugar"}},
  };
  const LedgerService ledger;
  for (const Case& c : cases) EXPECT_EQ(itemsOf(ledger.filterMovements(movements, c.filter)), c.kept) << c.name;
}

// The page filters the ledger as it is generated; it must keep what filtering the movements
// themselves keeps, the parties made only when asked for included.
TEST(LedgerFilter, AGeneratedLedgerKeepsWhatItsMovementsWould) {
  // Each kind of source gives at least one movement, seven in all. The two rice batches give two
  // parties: the earlier is a direct entry and the later a stock adjustment. Sugar counts because
  // no batch tracks it.
  const LedgerRecords records{
      .factoryExpenses = {expenseSheet(QStringLiteral(" Freight"), 250, QStringLiteral("p1"), QStringLiteral("L1"),
                                       day(3))},
      .itemEditHistory = {edit(QStringLiteral("Tea"), 10, 7, day(4, 9))},
      .items = {item(QStringLiteral("Sugar"), 5, day(1))},
      .purchases = {purchase({purchaseLine(QStringLiteral(" Cotton "), 10, day(2))}, QStringLiteral("Ali Khan"))},
      .sales = {sale(QStringLiteral("cotton"), 4, day(5, 23, 59, 59, 999), QStringLiteral(" Bilal "))},
      .stockBatches = {batch(QStringLiteral("Rice"), 2, day(6)), batch(QStringLiteral("rice"), 3, day(7))}};
  // Several queries aim at party texts found in no record, such as "Expense: Freight", "Direct
  // Entry" and "Stock Adjustment", which the ledger makes up. The last filter combines three
  // conditions, and only the cotton purchase from Ali Khan meets them all.
  const QList<LedgerFilter> filters = {
      {},
      {.itemQuery = QStringLiteral("COT")},
      {.partyQuery = QStringLiteral("ali")},
      {.partyQuery = QStringLiteral("expense: f")},
      {.partyQuery = QStringLiteral("entry")},
      {.partyQuery = QStringLiteral("adjust")},
      {.typeFilter = out},
      {.from = day(3, 23), .to = day(5, 1)},
      {.itemQuery = QStringLiteral("t"), .partyQuery = QStringLiteral("a"), .typeFilter = in},
  };
  const LedgerService ledger;
  const InventoryLedger generated = ledger.generateLedger(records);
  // The plain list is the reference: filtering it looks at finished movements, so the generated
  // ledger must agree with it filter by filter.
  const QList<InventoryMovement> made = generated.toList();
  for (qsizetype f = 0; f < filters.size(); ++f) {
    const QList<InventoryMovement> kept = ledger.filterMovements(generated, filters[f]).toList();
    const QList<InventoryMovement> expected = ledger.filterMovements(made, filters[f]);
    // Stops before the loop when the sizes differ, since the loop indexes both lists with one
    // counter.
    ASSERT_EQ(kept.size(), expected.size()) << "filter #" << f;
    for (qsizetype i = 0; i < kept.size(); ++i)
      EXPECT_EQ(kept[i].toString(), expected[i].toString()) << "filter #" << f << ", movement #" << i;
  }
  // Fixes the unfiltered count, because two empty results would also agree with each other.
  EXPECT_EQ(ledger.filterMovements(generated, filters[0]).size(), 7);
}

TEST(LedgerRows, ExpensesFoldIntoTheirPurchase) {
  const LedgerService ledger;
  // The list is not in date order, and the two expenses of line L1 lie on either side of their
  // purchase, on days 2 and 4. Folding therefore has to go by the line id and not by date or
  // position. L404 names a purchase line that is not in the list.
  const QList<InventoryMovement> movements = {
      movement(QStringLiteral("Cotton"), QStringLiteral("Ali"), 10, day(3), in, QStringLiteral("purchase"), true, 1000,
               QStringLiteral("L1")),
      movement(QStringLiteral("Cotton"), QStringLiteral("Expense: Freight"), 0, day(2), in, QStringLiteral("expense"),
               false, 50, QStringLiteral("L1")),
      movement(QStringLiteral("Cotton"), QStringLiteral("Expense: Labour"), 0, day(4), in, QStringLiteral("expense"),
               false, 25, QStringLiteral("L1")),
      movement(QStringLiteral("Cotton"), QStringLiteral("Expense: Lost"), 0, day(1), in, QStringLiteral("expense"),
               false, 7, QStringLiteral("L404")),
      movement(QStringLiteral("Cotton"), QStringLiteral("Expense: Rent"), 0, day(5), in, QStringLiteral("expense"),
               false, 9),
      movement(QStringLiteral("Wool"), QStringLiteral("Ali"), 2, day(6), in, QStringLiteral("purchase"), false, 300),
  };
  const QList<LedgerDisplayRow> rows = ledger.buildDisplayRows(movements, LedgerViewMode::detail);
  ASSERT_EQ(rows.size(), 3);  // the unmatched expense is shown nowhere
  EXPECT_EQ(rows[0].itemLabel(), QStringLiteral("Wool (Not added to inventory)"));
  EXPECT_EQ(rows[0].typeLabel(), QStringLiteral("PURCHASE"));
  // Wool was bought but not put into stock, so its row keeps the purchase while its inventory
  // quantity is zero.
  EXPECT_EQ(rows[0].inventoryQuantity, 0);
  EXPECT_TRUE(rows[0].isPurchaseOnly);
  EXPECT_EQ(rows[1].party, QStringLiteral("Expense: Rent"));  // no line id: a row of its own
  // The purchase and its two expenses add up: 1000 + 50 + 25 = 1075. The inventory amount carries
  // the expenses too, although the expense movements themselves do not affect inventory.
  EXPECT_EQ(rows[2].amount, 1075);
  EXPECT_EQ(rows[2].inventoryAmount, 1075);
  EXPECT_EQ(rows[2].linkedExpenseLabels, QStringList({QStringLiteral("Freight"), QStringLiteral("Labour")}));
  EXPECT_EQ(rows[2].itemLabel(), QStringLiteral("Cotton + Freight, Labour"));
  EXPECT_EQ(rows[2].typeLabel(), QStringLiteral("IN"));
  // Folding in expenses of other days does not turn the row into a date range; it remains the row
  // of one purchase.
  EXPECT_FALSE(rows[2].hasDateRange());
  // A detail row keeps the movement it came from, which a merged summary row cannot do.
  ASSERT_TRUE(rows[2].movement.has_value());
  EXPECT_EQ(rows[2].linkedExpenses.size(), 2);
}

TEST(LedgerRows, SummaryMergesPurchasesAndSalesPerItemAndKind) {
  struct Case {
    const char* name;
    QString partyA, partyB;
    QString merged;
  };
  // A blank party gives way to the named one, whichever comes first. When both are blank there is
  // no name to show, and the row says Multiple.
  const QList<Case> parties = {
      {"same party", "A", "A", "A"}, {"two parties", "A", "B", "Multiple"},     {"one blank party", "A", " ", "A"},
      {"blank first", "", "B", "B"}, {"two blank parties", "", "", "Multiple"},
  };
  const LedgerService ledger;
  for (const Case& c : parties) {
    // The second item is spelled "rice ", so one row in the result means that items are matched
    // trimmed and without regard to case. The label keeps the first spelling, and the quantities
    // add up to 3 + 2 = 5.
    const QList<LedgerDisplayRow> rows = ledger.buildDisplayRows(
        {movement(QStringLiteral("Rice"), c.partyA, 3, day(1), out, QStringLiteral("sale"), true, 30),
         movement(QStringLiteral("rice "), c.partyB, 2, day(2), out, QStringLiteral("sale"), true, 20)},
        LedgerViewMode::summary);
    ASSERT_EQ(rows.size(), 1) << c.name;
    EXPECT_EQ(rows[0].party, c.merged) << c.name;
    EXPECT_EQ(rows[0].item, QStringLiteral("Rice")) << c.name;
    EXPECT_EQ(rows[0].quantity, 5) << c.name;
    EXPECT_EQ(rows[0].count, 2) << c.name;
    // The merged sales fall on days 1 and 2, so the row spans a range and belongs to no single
    // movement.
    EXPECT_TRUE(rows[0].hasDateRange()) << c.name;
    EXPECT_FALSE(rows[0].movement.has_value()) << c.name;
  }

  // Purchases into inventory, purchases outside it, sales, and rows that never merge.
  const QList<LedgerDisplayRow> rows = ledger.buildDisplayRows(
      {movement(QStringLiteral("Rice"), QStringLiteral("A"), 1, day(1)),
       movement(QStringLiteral("Rice"), QStringLiteral("A"), 2, day(2), in, QStringLiteral("purchase"), false),
       movement(QStringLiteral("Rice"), QStringLiteral("A"), 4, day(3)),
       movement(QStringLiteral("Rice"), QStringLiteral("A"), 8, day(4), out, QStringLiteral("sale")),
       movement(QStringLiteral("Rice"), QStringLiteral("Direct Entry"), 16, day(5), in, QStringLiteral("direct")),
       movement(QStringLiteral("Rice"), QStringLiteral("Stock Adjustment"), 32, day(6), in,
                QStringLiteral("adjustment")),
       movement(QStringLiteral("Rice"), QStringLiteral("Stock Adjustment"), 64, day(7), in,
                QStringLiteral("adjustment"))},
      LedgerViewMode::summary);
  QList<double> quantities;
  for (const LedgerDisplayRow& row : rows) quantities << row.quantity;
  // The merged purchases (5) stand above the purchase outside inventory (2), because a merged row
  // is placed by its latest date: day 3 comes after day 2, though its first purchase was on day 1.
  EXPECT_EQ(quantities, QList<double>({64, 32, 16, 8, 5, 2}));
  EXPECT_EQ(rows[5].typeLabel(), QStringLiteral("PURCHASE"));
}

TEST(LedgerRows, SummaryBoxesAndTexts) {
  const LedgerService ledger;
  // No rows must give a zero count.
  EXPECT_EQ(ledger.calculateDisplaySummary({}).outCount, 0);
  // The amounts double from 10 to 160, so a sum shows which rows it holds. Inventory receipts are
  // the stocked purchase and the direct entry: 20 + 160 = 180 for 3 + 5 = 8 units.
  const QList<LedgerDisplayRow> rows = ledger.buildDisplayRows(
      {movement(QStringLiteral("Rice"), QStringLiteral("A"), 2.26, day(1), out, QStringLiteral("sale"), true, 10),
       movement(QStringLiteral("Rice"), QStringLiteral("A"), 3, day(2), in, QStringLiteral("purchase"), true, 20),
       movement(QStringLiteral("Rice"), QStringLiteral("A"), 4, day(3), in, QStringLiteral("purchase"), false, 40),
       movement(QStringLiteral("Rice"), QStringLiteral("Expense: Rent"), 0, day(4), in, QStringLiteral("expense"),
                false, 80),
       movement(QStringLiteral("Oil"), QStringLiteral("Direct Entry"), 5, day(5), in, QStringLiteral("direct"), true,
                160)},
      LedgerViewMode::detail);
  const LedgerDisplaySummary s = ledger.calculateDisplaySummary(rows);
  EXPECT_EQ(s.outCount, 1);
  // Sums keep the unrounded quantity without a sign; rounding to one decimal and the minus of a
  // sale appear only in the formatted text below.
  EXPECT_EQ(s.outQuantity, 2.26);
  EXPECT_EQ(s.outAmount, 10);
  EXPECT_EQ(s.purchaseOnlyCount, 1);
  EXPECT_EQ(s.purchaseOnlyQuantity, 4);
  EXPECT_EQ(s.purchaseOnlyAmount, 40);
  EXPECT_EQ(s.inventoryInCount, 2);  // the stand-alone expense counts nowhere
  EXPECT_EQ(s.inventoryInQuantity, 8);
  EXPECT_EQ(s.inventoryInAmount, 180);
  // The newest row is the oil entry of day 5 and the last is the sale of day 1.
  EXPECT_EQ(rows.last().formattedQuantity(), QStringLiteral("-2.3"));
  EXPECT_EQ(rows.first().formattedQuantity(), QStringLiteral("+5.0"));

  // The stored name must match exactly, case included; a differently cased or absent value falls
  // back to the detail view.
  EXPECT_EQ(ledgerViewModeFromStorage(QStringLiteral("summary")), LedgerViewMode::summary);
  EXPECT_EQ(ledgerViewModeFromStorage(QStringLiteral("Summary")), LedgerViewMode::detail);
  EXPECT_EQ(ledgerViewModeFromStorage(std::nullopt), LedgerViewMode::detail);
  EXPECT_EQ(ledgerViewModeName(LedgerViewMode::summary), QStringLiteral("summary"));
}
