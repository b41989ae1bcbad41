/*
 * Checks the rules that turn inventory movements into the texts, colours and keys of ledger cards.
 * The two helpers build a movement and wrap it in a display row, and each test changes only the
 * fields its case is about before passing them to the rule functions. A row that still holds its
 * movement stands for one entry; a row whose movement was reset stands for a merged group, which
 * has only the Summary look. The rules are called as plain functions on values, so no widget is
 * created.
 */
#include "ui/ledger/ledger_card_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace LedgerCardRules;

// The defaults are chosen for easy sums: 10 kg for 1000 gives a unit price of 100. The afternoon
// time shows up as 03:05 PM in the 12-hour texts, and the 250 ms matter to the row key test.
InventoryMovement movement(const QString& ref, MovementType type, bool affects = true) {
  InventoryMovement m;
  m.item = QStringLiteral("Rice");
  m.party = QStringLiteral("Bilal Traders");
  m.quantity = 10;
  m.amount = 1000;
  m.unit = QStringLiteral("kg");
  m.date = DateTime::local(2025, 1, 31, 15, 5, 7, 250);
  m.type = type;
  m.referenceNo = QStringLiteral("12");
  m.ref = ref;
  m.affectsInventory = affects;
  // The running total stays unset for a movement outside inventory, which the cards show as "-"
  // and not as 0.
  if (affects) m.total = 30;
  return m;
}

// Copies the movement's fields into the row and keeps the movement itself as well. Both dates are
// the same, as for a single entry; tests that need a group reset the movement and set their own
// dates and count.
LedgerDisplayRow rowOf(const InventoryMovement& m) {
  LedgerDisplayRow row;
  row.item = m.item;
  row.party = m.party;
  row.quantity = m.quantity;
  row.amount = m.amount;
  row.fromDate = row.toDate = m.date;
  row.type = m.type;
  row.affectsInventory = m.affectsInventory;
  row.ref = m.ref;
  row.movement = m;
  return row;
}

}  // namespace

TEST(LedgerCardRules, ToneByRefAndDirection) {
  struct Case {
    QString ref;
    MovementType type;
    bool affects;
    QString label;
    QRgb color, background;
  };
  // Only a purchase changes its label and background with the inventory flag here. An adjustment
  // takes its sign from the direction, and direct entries and expenses share the ITEM tone.
  const QList<Case> cases = {
      {"purchase", MovementType::inwards, true, "IN", 0xFF388E3C, 0xFFF9FAFB},
      {"purchase", MovementType::inwards, false, "PURCHASE", 0xFFEF6C00, 0xFFFFF7ED},
      {"sale", MovementType::outwards, true, "OUT", 0xFFD32F2F, 0xFFF9FAFB},
      {"adjustment", MovementType::inwards, true, "ADJ+", 0xFF1976D2, 0xFFF9FAFB},
      {"adjustment", MovementType::outwards, true, "ADJ-", 0xFFEF6C00, 0xFFF9FAFB},
      {"direct", MovementType::inwards, true, "ITEM", 0xFF1976D2, 0xFFF9FAFB},
      {"expense", MovementType::inwards, false, "ITEM", 0xFF1976D2, 0xFFF9FAFB},
  };
  for (const Case& c : cases) {
    const LedgerRowTone tone = toneOf(movement(c.ref, c.type, c.affects));
    EXPECT_EQ(tone.label, c.label) << c.ref.toStdString();
    EXPECT_EQ(tone.color, c.color) << c.ref.toStdString();
    EXPECT_EQ(tone.backgroundColor, c.background) << c.ref.toStdString();
  }
}

TEST(LedgerCardRules, CardKindAndRowKey) {
  const InventoryMovement sale = movement(QStringLiteral("sale"), MovementType::outwards);
  LedgerDisplayRow merged = rowOf(sale);
  // Without its movement a row has no single entry to detail, so it gets the summary card even in
  // detail mode.
  merged.movement.reset();
  EXPECT_EQ(cardKindOf(rowOf(sale), LedgerViewMode::detail), CardKind::sale);
  EXPECT_EQ(cardKindOf(rowOf(sale), LedgerViewMode::summary), CardKind::summary);
  EXPECT_EQ(cardKindOf(merged, LedgerViewMode::detail), CardKind::summary);
  EXPECT_EQ(cardKindOf(rowOf(movement(QStringLiteral("expense"), MovementType::inwards)), LedgerViewMode::detail),
            CardKind::direct);
  // Whole milliseconds, the microseconds dropped.
  InventoryMovement later = sale;
  // The time ends in 250 ms exactly, so 999 more microseconds stay within the same millisecond,
  // while 1000 reach the next one and change the key.
  later.date = sale.date.addMicroseconds(999);
  EXPECT_EQ(rowKeyOf(sale), QStringLiteral("sale_12_Rice_") + QString::number(sale.date.microsecondsSinceEpoch() / 1000));
  EXPECT_EQ(rowKeyOf(sale), rowKeyOf(later)) << "movements within one millisecond expand together";
  later.date = sale.date.addMicroseconds(1000);
  EXPECT_NE(rowKeyOf(sale), rowKeyOf(later));
}

TEST(LedgerCardRules, NumberAndAmountTexts) {
  const InventoryMovement kg = movement(QStringLiteral("sale"), MovementType::outwards);
  InventoryMovement bare = kg;
  // A unit of blanks counts as no unit: the quantity stands alone and the unit label becomes "-".
  bare.unit = QStringLiteral("  ");
  EXPECT_EQ(formatAmount(1250), "Rs. 1250.00");
  EXPECT_EQ(formatAmount(-5), "Rs. -5.00");
  EXPECT_EQ(formatAmount(1234567.5), "Rs. 1234567.50");
  // A value very close to a whole number prints without decimals, others with one. So 12.0002
  // gives "12", but 2.04 is too far from 2 and gives "2.0".
  const QList<std::pair<double, const char*>> numbers = {{2.5, "2.5"}, {3.0, "3"}, {0.0004, "0"}, {12.0002, "12"},
                                                         {2.04, "2.0"}, {-4, "-4"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(formatNumber(value), text) << value;
  EXPECT_EQ(formatQuantityWithUnit(2.5, kg), "2.5 kg");
  EXPECT_EQ(formatQuantityWithUnit(12, bare), "12");
  EXPECT_EQ(formatQuantityWithUnit(std::nullopt, kg), "-");
  EXPECT_EQ(unitLabel(bare), "-");
  // An unknown stock is grey, which keeps it apart from a known stock of zero in orange.
  EXPECT_EQ(remainingStockColor(std::nullopt), 0xFF757575u);
  EXPECT_EQ(remainingStockColor(1), 0xFF388E3Cu);
  EXPECT_EQ(remainingStockColor(-1), 0xFFD32F2Fu);
  EXPECT_EQ(remainingStockColor(0), 0xFFEF6C00u);
}

TEST(LedgerCardRules, PurchaseWithLinkedExpenses) {
  InventoryMovement line = movement(QStringLiteral("purchase"), MovementType::inwards);
  // A sale price of 0 is shown as "-", not as "Rs. 0.00".
  line.salePrice = 0;
  InventoryMovement freight = movement(QStringLiteral("expense"), MovementType::inwards, false);
  // The "Expense: " prefix is dropped in the list of linked expenses; "Labour" below has none and
  // is shown as it is.
  freight.party = QStringLiteral("Expense: Freight");
  freight.amount = 100;
  InventoryMovement labour = freight;
  labour.party = QStringLiteral("Labour");
  labour.amount = 50;
  LedgerDisplayRow row = rowOf(line);
  // The row carries the full cost, 1000 + 100 + 50 = 1150, while its movement keeps the bare 1000.
  // The purchase price must come from the movement: 1000 / 10 = 100, where the row's amount would
  // give 115.
  row.amount = 1150;
  row.linkedExpenses = {freight, labour};

  const LedgerDetailTexts t = detailTextsOf(row, true);
  EXPECT_EQ(t.moneyTotal, "Rs. 1150.00");
  EXPECT_EQ(t.subtitle, "Bilal Traders • 2025-01-31 03:05 PM");
  EXPECT_EQ(t.firstCaption, "Purchased");
  EXPECT_EQ(t.firstValue, "10 kg");
  EXPECT_EQ(t.secondValue, "30 kg");
  EXPECT_EQ(t.right, (QList<LedgerAuditLine>{{"Purchase Price", "Rs. 100.00"},
                                             {"Sale Price", "-"},
                                             {"Purchase Total", "Rs. 1000.00"}}));
  EXPECT_EQ(t.expenses, (QList<LedgerExpenseLine>{{"Freight", "100.00"}, {"Labour", "50.00"}}));
  EXPECT_EQ(t.completeTotal, "Rs. 1150.00");
  EXPECT_FALSE(t.showsNotInInventory) << "it went into inventory";

  // With no linked expenses there is nothing to tell apart, so the last line is called "Total
  // Amount" and the complete total stays empty.
  const LedgerDetailTexts plain = detailTextsOf(rowOf(line), true);
  EXPECT_EQ(plain.right.last(), (LedgerAuditLine{"Total Amount", "Rs. 1000.00"}));
  EXPECT_TRUE(plain.completeTotal.isEmpty());
}

TEST(LedgerCardRules, PurchaseOutsideInventoryShowsItsNoteOnlyWhileTheSettingIsOn) {
  const LedgerDisplayRow row = rowOf(movement(QStringLiteral("purchase"), MovementType::inwards, false));
  const LedgerDetailTexts on = detailTextsOf(row, true);
  EXPECT_TRUE(on.showsNotInInventory);
  // The movement has no running total, hence the dash and the grey of an unknown stock.
  EXPECT_EQ(on.secondValue, "-");
  EXPECT_EQ(on.secondColor, 0xFF757575u);
  EXPECT_FALSE(detailTextsOf(row, false).showsNotInInventory);
}

TEST(LedgerCardRules, SaleAndDirectTexts) {
  InventoryMovement sale = movement(QStringLiteral("sale"), MovementType::outwards);
  // A blank party falls back to "Customer", both in the subtitle and in the first line on the
  // left.
  sale.party = QStringLiteral("  ");
  sale.total = -2;
  const LedgerDetailTexts s = detailTextsOf(rowOf(sale), false);
  EXPECT_EQ(s.subtitle, "Customer • 2025-01-31 03:05 PM");
  EXPECT_EQ(s.secondCaption, "Remaining");
  EXPECT_EQ(s.secondColor, 0xFFD32F2Fu);
  EXPECT_EQ(s.left.first(), (LedgerAuditLine{"Customer", "Customer"}));

  InventoryMovement decrease = movement(QStringLiteral("adjustment"), MovementType::outwards);
  // A quantity of zero must not be divided by: the unit price is given as 0.00.
  decrease.quantity = 0;
  decrease.amount = 0;
  decrease.party = QStringLiteral("Stock Adjustment");
  const LedgerDetailTexts d = detailTextsOf(rowOf(decrease), false);
  EXPECT_EQ(d.firstCaption, "Reduced");
  EXPECT_EQ(d.left.first(), (LedgerAuditLine{"Source", "Stock Adjustment"}));
  EXPECT_EQ(d.right[0].label, "Reduced Quantity");
  EXPECT_EQ(d.right[2], (LedgerAuditLine{"Unit Price", "Rs. 0.00"}));
  EXPECT_EQ(d.right[3], (LedgerAuditLine{"Total Amount", "Rs. 0.00"}));

  InventoryMovement expense = movement(QStringLiteral("expense"), MovementType::inwards, false);
  expense.party = QStringLiteral("Expense: Freight");
  expense.quantity = 0;
  const LedgerDetailTexts e = detailTextsOf(rowOf(expense), false);
  // The card of the expense itself keeps the "Expense: " prefix that the linked list drops.
  EXPECT_EQ(e.left.first().value, "Expense: Freight");
  EXPECT_EQ(e.firstValue, "0 kg");
  EXPECT_EQ(e.secondValue, "-");
  // The amount is still 1000 here, so dividing by the zero quantity would give infinity; the text
  // must be 0.00.
  EXPECT_EQ(e.right[2].value, "Rs. 0.00");
}

TEST(LedgerCardRules, SummaryTexts) {
  LedgerDisplayRow group = rowOf(movement(QStringLiteral("sale"), MovementType::outwards));
  group.movement.reset();
  group.count = 3;
  // The two times of day differ as well, but the summary prints dates only.
  group.fromDate = DateTime::local(2025, 1, 3, 9);
  group.toDate = DateTime::local(2025, 1, 9, 17);
  const LedgerSummaryTexts t = summaryTextsOf(group);
  // The same sale has a red OUT tone on its detail card, so the accent cannot be taken from
  // toneOf.
  EXPECT_EQ(t.accent, 0xFF388E3Cu) << "sales are green in Summary";
  EXPECT_EQ(t.kind, "Sale");
  EXPECT_EQ(t.entries, "3 entries");
  EXPECT_EQ(t.dates, "2025-01-03 → 2025-01-09");
  EXPECT_EQ(t.amount, "1000.00");

  // This row keeps its movement, and its count is left as the row type sets it. It reads "1 entry"
  // in the singular, and the equal dates collapse into one without an arrow.
  LedgerDisplayRow single = rowOf(movement(QStringLiteral("purchase"), MovementType::inwards, false));
  const LedgerSummaryTexts s = summaryTextsOf(single);
  EXPECT_EQ(s.accent, 0xFFEF6C00u);
  EXPECT_EQ(s.entries, "1 entry");
  EXPECT_EQ(s.dates, "2025-01-31");
  EXPECT_EQ(summaryTextsOf(rowOf(movement(QStringLiteral("direct"), MovementType::inwards))).kind, "Direct Entry");
}
