/*
 * Turns ledger rows and movements into the words, colours and keys that the cards show, and keeps
 * no state between calls. For a detail card, detailTextsOf asks cardKindOf which of three fillers
 * to run, then sets the quantity and balance texts that all kinds share. A summary card goes
 * through summaryTextsOf, which reads only the row and never its movement. The amount, quantity
 * and date helpers sit under both paths or under the fillers, so a change to one shows on several
 * cards.
 */
#include "ui/ledger/ledger_card_rules.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/theme_colors.h"

#include <cmath>

namespace LedgerCardRules {

namespace {

// Refs are compared exactly, case included. A ref that matches none of these is no error: it falls
// through to the direct entry wording, tone and card kind.
const QString kPurchaseRef = QStringLiteral("purchase");
const QString kSaleRef = QStringLiteral("sale");
const QString kAdjustmentRef = QStringLiteral("adjustment");
const QString kExpenseRef = QStringLiteral("expense");
const QString kExpensePrefix = QStringLiteral("Expense: ");

QString saleParty(const InventoryMovement& m) {
  const QString party = m.party.trimmed();
  return party.isEmpty() ? QStringLiteral("Customer") : party;
}

QString subtitleOf(const QString& source, const InventoryMovement& m) {
  return source + QStringLiteral(" • ") + formatDateTime(m.date);
}

// The unit price: nothing is divided by a quantity of 0 or less.
QString unitPrice(const InventoryMovement& m) { return formatAmount(m.quantity > 0 ? m.amount / m.quantity : 0); }

// Two amounts are in play: row.amount is the card's money total, while m.amount is the movement's
// own and gives the unit price. With linked expenses the last line on the right shows m.amount as
// "Purchase Total" and row.amount moves to the complete total; without them that line shows
// row.amount.
void purchaseTexts(LedgerDetailTexts& t, const LedgerDisplayRow& row, const InventoryMovement& m, bool addSetting) {
  const bool withExpenses = !row.linkedExpenses.isEmpty();
  t.subtitle = subtitleOf(m.party, m);
  t.firstCaption = QStringLiteral("Purchased");
  t.secondCaption = QStringLiteral("Total");
  t.moneyTotal = formatAmount(row.amount);
  t.left = {{QStringLiteral("Party / Supplier"), m.party},
            {QStringLiteral("Purchase Date"), formatDateTime(m.date)},
            {QStringLiteral("Unit Type"), unitLabel(m)}};
  t.right = {{QStringLiteral("Purchase Price"), unitPrice(m)},
             {QStringLiteral("Sale Price"), m.salePrice > 0 ? formatAmount(m.salePrice) : QStringLiteral("-")},
             withExpenses ? LedgerAuditLine{QStringLiteral("Purchase Total"), formatAmount(m.amount)}
                          : LedgerAuditLine{QStringLiteral("Total Amount"), formatAmount(row.amount)}};
  // Both are needed: the movement stayed out of stock, and the setting is on.
  t.showsNotInInventory = !m.affectsInventory && addSetting;
  for (const InventoryMovement& expense : row.linkedExpenses) {
    QString name = expense.party;
    // "Expense: Freight" becomes "Freight" here because the expanded card's lines put their own
    // "Expense: " in front; without this the word would show twice. A name without the prefix is
    // kept whole.
    if (name.startsWith(kExpensePrefix)) name = name.mid(kExpensePrefix.size());
    t.expenses.append({name, numberTextFixed(expense.amount, 2)});
  }
  // Left empty without expenses, which is how the expanded card knows to leave the line out.
  if (withExpenses) t.completeTotal = formatAmount(row.amount);
}

void saleTexts(LedgerDetailTexts& t, const InventoryMovement& m) {
  t.subtitle = subtitleOf(saleParty(m), m);
  t.firstCaption = QStringLiteral("Sold");
  t.secondCaption = QStringLiteral("Remaining");
  t.moneyTotal = formatAmount(m.amount);
  t.left = {{QStringLiteral("Customer"), saleParty(m)},
            {QStringLiteral("Sale Date"), formatDateTime(m.date)},
            {QStringLiteral("Item"), m.item}};
  t.right = {{QStringLiteral("Sold Quantity"), formatQuantityWithUnit(m.quantity, m)},
             {QStringLiteral("Remaining Stock"), formatQuantityWithUnit(m.total, m)},
             {QStringLiteral("Total Amount"), formatAmount(m.amount)}};
}

// Serves adjustments, expenses and every unrecognised ref. The movement's type alone decides
// between the "Added" and "Reduced" wording, and there are four lines on the right where the other
// kinds have three.
void directTexts(LedgerDetailTexts& t, const InventoryMovement& m) {
  const bool inwards = m.type == MovementType::inwards;
  t.subtitle = subtitleOf(directSourceLabel(m), m);
  t.firstCaption = inwards ? QStringLiteral("Added") : QStringLiteral("Reduced");
  t.secondCaption = QStringLiteral("Total");
  t.moneyTotal = formatAmount(m.amount);
  t.left = {{QStringLiteral("Source"), directSourceLabel(m)},
            {QStringLiteral("Entry Date"), formatDateTime(m.date)},
            {QStringLiteral("Unit Type"), unitLabel(m)}};
  t.right = {{inwards ? QStringLiteral("Added Quantity") : QStringLiteral("Reduced Quantity"),
              formatQuantityWithUnit(m.quantity, m)},
             {QStringLiteral("Current Total"), formatQuantityWithUnit(m.total, m)},
             {QStringLiteral("Unit Price"), unitPrice(m)},
             {QStringLiteral("Total Amount"), formatAmount(m.amount)}};
}

}  // namespace

// A row without a movement is a summary in either mode. Code that handles the other three kinds
// relies on this to read row.movement without checking it.
CardKind cardKindOf(const LedgerDisplayRow& row, LedgerViewMode mode) {
  if (mode == LedgerViewMode::summary || !row.movement) return CardKind::summary;
  if (row.ref == kPurchaseRef) return CardKind::purchase;
  if (row.ref == kSaleRef) return CardKind::sale;
  return CardKind::direct;
}

std::int64_t rowKeyMillisOf(const InventoryMovement& m) {
  // Whole milliseconds, rounded down also before the epoch.
  const std::int64_t micros = m.date.microsecondsSinceEpoch();
  // Integer division rounds towards zero, so a negative time with a remainder needs one less:
  // -1500 microseconds gives -1 and remainder -500, so -2. An exact -2000 stays -2, and 1500 gives
  // 1.
  return micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
}

QString rowKeyOf(const InventoryMovement& m) {
  return m.ref + QLatin1Char('_') + m.referenceNo + QLatin1Char('_') + m.item + QLatin1Char('_') +
         QString::number(rowKeyMillisOf(m));
}

// A purchase is toned by whether it entered stock, and a sale has one tone whatever its type. Only
// adjustments and other entries take their accent from the direction. The purchase kept out of
// stock is the one case with its own fill and border.
LedgerRowTone toneOf(const InventoryMovement& m) {
  using namespace theme_colors;
  if (m.ref == kPurchaseRef) {
    if (m.affectsInventory) return {QStringLiteral("IN"), kLedgerIn, kLedgerTileFill, kLedgerTileBorder};
    return {QStringLiteral("PURCHASE"), kLedgerPurchase, kLedgerPurchaseOnlyFill, kLedgerPurchaseOnlyBorder};
  }
  if (m.ref == kSaleRef) return {QStringLiteral("OUT"), kLedgerSale, kLedgerTileFill, kLedgerTileBorder};
  const bool inwards = m.type == MovementType::inwards;
  const QRgb accent = inwards ? kLedgerDirect : kLedgerPurchase;
  if (m.ref == kAdjustmentRef) return {inwards ? QStringLiteral("ADJ+") : QStringLiteral("ADJ-"), accent, kLedgerTileFill, kLedgerTileBorder};
  return {QStringLiteral("ITEM"), accent, kLedgerTileFill, kLedgerTileBorder};
}

QString formatAmount(double amount) { return QStringLiteral("Rs. ") + numberTextFixed(amount, 2); }

QString formatNumber(double value) {
  // Comes before the whole number test so that a tiny negative remainder such as -0.0002 reads
  // "0", with no minus sign.
  if (std::fabs(value) < 0.0005) return QStringLiteral("0");
  // Hides the noise of floating point sums: 2.9997 is 0.0003 away from 3 and reads "3", while 2.5
  // goes on to the one decimal form.
  if (std::fabs(value - std::round(value)) < 0.0005) return numberTextFixed(std::round(value), 0);
  return numberTextFixed(value, 1);
}

QString formatQuantityWithUnit(std::optional<double> quantity, const InventoryMovement& m) {
  // A missing quantity is not zero: it reads "-", while a real 0 goes on to read "0" with its
  // unit.
  if (!quantity) return QStringLiteral("-");
  const QString unit = m.unit.trimmed();
  return unit.isEmpty() ? formatNumber(*quantity) : formatNumber(*quantity) + QLatin1Char(' ') + unit;
}

QString unitLabel(const InventoryMovement& m) {
  const QString unit = m.unit.trimmed();
  return unit.isEmpty() ? QStringLiteral("-") : unit;
}

QString directSourceLabel(const InventoryMovement& m) {
  if (m.ref == kAdjustmentRef) return QStringLiteral("Stock Adjustment");
  if (m.ref == kExpenseRef) {
    const QString party = m.party.trimmed();
    return party.isEmpty() ? QStringLiteral("Expense") : party;
  }
  return QStringLiteral("Direct Entry");
}

QString rowDateRange(const LedgerDisplayRow& row) {
  // A row without a range still has one date to show, and it is read from toDate.
  if (!row.hasDateRange()) return formatDate(row.toDate);
  return formatDate(row.fromDate) + QStringLiteral(" → ") + formatDate(row.toDate);
}

// A missing balance has a colour of its own, so it cannot be mistaken for a balance of exactly 0,
// which gets the purchase colour.
QRgb remainingStockColor(std::optional<double> balance) {
  if (!balance) return theme_colors::kLedgerNoBalance;
  if (*balance > 0) return theme_colors::kLedgerIn;
  if (*balance < 0) return theme_colors::kLedgerSale;
  return theme_colors::kLedgerPurchase;
}

LedgerDetailTexts detailTextsOf(const LedgerDisplayRow& row, bool purchaseAddToInventory) {
  LedgerDetailTexts t;
  // A merged row has no movement to describe, so it answers blank texts and empty lists, from
  // which no expanded lines are built.
  if (!row.movement) return t;
  const InventoryMovement& m = *row.movement;
  // The mode is fixed to detail because the movement is known to be there; summary cannot come
  // back, and the default branch stands for direct entries.
  switch (cardKindOf(row, LedgerViewMode::detail)) {
    case CardKind::purchase: purchaseTexts(t, row, m, purchaseAddToInventory); break;
    case CardKind::sale: saleTexts(t, m); break;
    default: directTexts(t, m); break;
  }
  // Set after the switch since every kind shows the moved quantity first and the balance second;
  // only the captions differ.
  t.firstValue = formatQuantityWithUnit(m.quantity, m);
  t.secondValue = formatQuantityWithUnit(m.total, m);
  t.secondColor = remainingStockColor(m.total);
  return t;
}

LedgerSummaryTexts summaryTextsOf(const LedgerDisplayRow& row) {
  using namespace theme_colors;
  LedgerSummaryTexts t;
  const bool inwards = row.type == MovementType::inwards;
  // Apart from a purchase kept out of stock, these are the two colours in which
  // LedgerCardIcons::make draws the summary arrows, so a change here belongs there too.
  if (row.ref == kPurchaseRef && inwards && !row.affectsInventory) t.accent = kLedgerPurchase;
  else t.accent = inwards ? kLedgerBrand : kLedgerIn;
  if (row.ref == kPurchaseRef) t.kind = QStringLiteral("Purchase");
  else if (row.ref == kSaleRef) t.kind = QStringLiteral("Sale");
  else if (row.ref == kAdjustmentRef) t.kind = QStringLiteral("Adjustment");
  else t.kind = QStringLiteral("Direct Entry");
  t.entries = QString::number(row.count) + (row.count == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
  t.dates = rowDateRange(row);
  // The bare number, without the "Rs. " that formatAmount adds on detail cards.
  t.amount = numberTextFixed(row.amount, 2);
  return t;
}

}  // namespace LedgerCardRules
