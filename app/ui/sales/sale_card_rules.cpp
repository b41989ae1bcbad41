/*
 * Converts between stored sale lines and the text rows of a card, and checks typed quantities
 * against stock. Stored lines become rows through rowsOf; on save, linesOf turns the typed rows
 * back into lines and savedSale puts them into a copy of the sale. The field table from
 * saleRowFields does the per-field work in both directions. The functions keep no state and leave
 * the sales and rows they are given unchanged.
 */
#include "ui/sales/sale_card_rules.h"

#include "base/number_text.h"
#include "domain/standard_categories.h"
#include "domain/tax_utils.h"
#include "records/stock_batch.h"
#include "ui/sales/sale_row_fields.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

// Text that does not parse counts as 0, so a half-typed quantity adds nothing to the totals and
// previewLines leaves its row out.
double SaleRow::quantity() const { return parseTypedNumber(quantityText).value_or(0); }

double SaleRow::rate() const { return parseTypedNumber(rateText).value_or(0); }

// Two finite numbers can still overflow, as 1e200 times 1e200 does; such a row counts as 0 instead
// of turning the sums infinite.
double SaleRow::total() const {
  const double product = quantity() * rate();
  return std::isfinite(product) ? product : 0;
}

// A total of 200 with a sanitized percentage of 10 gives 200 * 10 / 100 = 20.
double SaleRow::tax() const { return total() * TaxUtils::sanitizedPercentage(taxPercentage) / 100; }

bool SaleRow::isBlank() const { return saleRowFields().blank(*this); }

// Uses the caller's look-up when one is set and scans the item list otherwise. The result may be
// null.
const Item* SaleStockView::itemOf(const QString& name) const {
  return findItem ? findItem(name) : SaleCardRules::inventoryItem(items, name);
}

namespace SaleCardRules {

namespace {

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QList<SaleRow> filledRows(const QList<SaleRow>& rows) {
  QList<SaleRow> filled;
  for (const SaleRow& row : rows)
    if (!row.isBlank()) filled.append(row);
  return filled;
}

}  // namespace

QList<SaleLine> liveLines(const Sale& sale) {
  QList<SaleLine> live;
  for (const SaleLine& line : sale.lines)
    if (!line.deleted) live.append(line);
  return live;
}

QString quantityText(double quantity) {
  if (!std::isfinite(quantity) || quantity == 0) return QStringLiteral("0");
  // Full precision: a stored 0.001 must not load as 0 and be dropped by the next save.
  QString text = numberText(quantity);
  // Whole quantities lose their decimal ending, so "3.0" shows as "3" while "2.5" stays.
  if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
  return text;
}

QString rateText(double rate) { return numberText(rate); }

SaleRow rowOf(const SaleLine& line) {
  SaleRow row;
  NumberTextMemo numbers;
  saleRowFields().show(line, row, numbers);
  return row;
}

// The result is never empty: a sale without live lines yields the one blank row passed in.
QList<SaleRow> rowsOf(const Sale& sale, const SaleRow& blank) {
  QList<SaleRow> rows;
  for (const SaleLine& line : liveLines(sale)) rows.append(rowOf(line));
  if (rows.isEmpty()) rows.append(blank);
  return rows;
}

// The first live line decides for the whole sale; without live lines it counts as cash.
bool isLoanOf(const Sale& sale) {
  const QList<SaleLine> live = liveLines(sale);
  return !live.isEmpty() && live.first().isLoan;
}

// Changes when a listed field, or the order of the live lines, changes. Deleted lines and fields
// left out here, such as the customer's name, do not affect it.
QString fingerprint(const Sale& sale) {
  QStringList parts{sale.saleId, QString::number(sale.receiptNo), QString::number(sale.date.microsecondsSinceEpoch()),
                    numberText(sale.taxPercentage), numberText(sale.taxAmount)};
  for (const SaleLine& line : liveLines(sale)) {
    const SaleRow row = rowOf(line);
    parts << row.item << row.category << row.quantityText << row.rateText << numberText(row.taxPercentage)
          << flag(line.isLoan) << flag(line.nonInventory);
  }
  return parts.join(QLatin1Char('|'));
}

// Compares by position, so the same products in another order do not match. Each typed row is
// converted with the stored line's own date, so a newly picked date is not noticed here.
bool rowsMatchStored(const Sale& sale, const QList<SaleRow>& rows, bool isLoan) {
  const QList<SaleLine> stored = liveLines(sale);
  const QList<SaleRow> current = filledRows(rows);
  if (stored.size() != current.size()) return false;
  // With no lines on either side there is no stored kind to compare, so switching cash or credit
  // is no difference.
  if (stored.isEmpty()) return true;
  if (stored.first().isLoan != isLoan) return false;
  for (int i = 0; i < int(stored.size()); ++i)
    if (!saleRowFields().same(stored[i], lineOf(current[i], isLoan, stored[i].dateTime))) return false;
  return true;
}

// Blank rows alone do not count as unsaved, even when the sale has stored lines.
bool hasUnsaved(const Sale& sale, const QList<SaleRow>& rows, bool isLoan) {
  return !filledRows(rows).isEmpty() && !rowsMatchStored(sale, rows, isLoan);
}

// The kind and date belong to the card rather than the row, so they are set after the row's own
// fields. The isSaved mark is what availableFor later looks for when it credits a sale with its
// own stock.
SaleLine lineOf(const SaleRow& row, bool isLoan, const DateTime& date) {
  SaleLine line;
  saleRowFields().store(row, line);
  line.isLoan = isLoan;
  line.dateTime = date;
  line.isSaved = true;
  return line;
}

// A row needs a name and a quantity above 0; a rate of 0 does not exclude it.
QList<SaleLine> previewLines(const QList<SaleRow>& rows, bool isLoan, const DateTime& date) {
  QList<SaleLine> lines;
  for (const SaleRow& row : rows)
    if (!row.item.trimmed().isEmpty() && row.quantity() > 0) lines.append(lineOf(row, isLoan, date));
  return lines;
}

double subtotal(const QList<SaleRow>& rows) {
  double sum = 0;
  for (const SaleRow& row : rows) sum += row.total();
  return sum;
}

double taxAmount(const QList<SaleRow>& rows) {
  double sum = 0;
  for (const SaleRow& row : rows) sum += row.tax();
  return sum;
}

double grandTotal(const QList<SaleRow>& rows) { return subtotal(rows) + taxAmount(rows); }

QStringList categoryOptions(const QStringList& itemCategories, const QList<FormMemorySuggestion>& remembered) {
  const QStringList standard = standardCategories();
  QSet<QString> distinct(standard.cbegin(), standard.cend());
  for (const QString& category : itemCategories) distinct.insert(category);
  for (const FormMemorySuggestion& suggestion : remembered) distinct.insert(suggestion.value);
  QStringList options(distinct.cbegin(), distinct.cend());
  // A QSet has no dependable order, so sorting keeps the offered list the same each time.
  std::sort(options.begin(), options.end());
  return options;
}

// A category missing from the options is put in front, so a row can still show the one it holds.
QStringList categoriesWithCurrent(const QStringList& options, const QString& current) {
  if (current.trimmed().isEmpty() || options.contains(current)) return options;
  return QStringList{current} + options;
}

// The returned pointer points into the given list and is valid only while that list lives
// unmodified.
const Item* inventoryItem(const QList<Item>& items, const QString& name) {
  const QString key = productKey(name.trimmed());
  if (key.isEmpty()) return nullptr;
  for (const Item& item : items)
    if (!item.deleted && productKey(item.name) == key) return &item;
  return nullptr;
}

// Infinity means no limit, for an index out of range or a row without a name. Otherwise, 10 on
// hand, 3 in other rows, 2 reserved and 4 already taken by this sale leave 10 - 3 - 2 + 4 = 9. The
// result can be negative.
double availableFor(const Sale& sale, const QList<SaleRow>& rows, int index, const SaleStockView& stock) {
  if (index < 0 || index >= int(rows.size())) return std::numeric_limits<double>::infinity();
  const QString name = rows[index].item.trimmed();
  if (name.isEmpty()) return std::numeric_limits<double>::infinity();
  const QString key = productKey(name);
  // A deleted item holds no stock to sell.
  const Item* item = stock.itemOf(name);
  const double onHand = item ? item->quantity : 0;
  // Rows of the same product share one stock: with 10 on hand and two rows of 6, each sees only 4.
  double otherRows = 0;
  for (int at = 0; at < int(rows.size()); ++at) {
    if (at == index) continue;
    const SaleRow& row = rows[at];
    if (!row.item.trimmed().isEmpty() && row.quantity() > 0 && productKey(row.item.trimmed()) == key)
      otherRows += row.quantity();
  }
  const double reserved = stock.reservedForPendingSales ? stock.reservedForPendingSales(name) : 0;
  // What this sale's saved lines took leaves stock on save and comes back when it is saved again.
  double own = 0;
  if (sale.stockApplied)
    for (const SaleLine& line : sale.lines)
      if (line.isSaved && !line.deleted && line.quantity > 0 && productKey(line.itemName) == key) own += line.quantity;
  return onHand - otherRows - reserved + own;
}

// Reports the first row that asks for too much, or nullopt when none does.
std::optional<QString> stockRefusal(const Sale& sale, const QList<SaleRow>& rows, const SaleStockView& stock) {
  for (int index = 0; index < int(rows.size()); ++index) {
    const SaleRow& row = rows[index];
    const QString name = row.item.trimmed();
    const double quantity = row.quantity();
    if (name.isEmpty() || quantity <= 0) continue;
    // With independent sales on, a name without an item is not checked, but a known item still is.
    if (stock.independentSales && !stock.itemOf(name)) continue;
    const double available = availableFor(sale, rows, index, stock);
    // The stock engine allows the same tolerance, so a sum that is off in its last bits passes.
    if (quantity <= available + kStockTolerance) continue;
    return name + QStringLiteral(" available: ") + numberTextFixed2(available) + QStringLiteral(", trying: ") +
           numberTextFixed2(quantity);
  }
  return std::nullopt;
}

QList<SaleLine> linesOf(const QList<SaleRow>& rows, bool isLoan, const DateTime& date, const SaleStockView& stock) {
  QList<SaleLine> lines = previewLines(rows, isLoan, date);
  // Links each line to its item by name; a line without a match gets an empty id, and is marked
  // non-inventory only when independent sales are on.
  for (SaleLine& line : lines) {
    const Item* item = stock.itemOf(line.itemName);
    line.nonInventory = stock.independentSales && !item;
    line.itemId = item ? item->itemId : QString();
  }
  return lines;
}

// Works on its own copy, so fields not assigned here, such as the sale's id and receipt number,
// carry over.
Sale savedSale(Sale sale, QList<SaleLine> lines, const QString& customerName, const QString& phone,
               const DateTime& date, const QString& registrationNumber) {
  sale.customerName = customerName;
  sale.phone = phone;
  sale.date = date;
  sale.lines = std::move(lines);
  // Both tax figures read sale.lines, because the parameter has been moved from by now.
  sale.taxPercentage = TaxUtils::summaryTaxPercentage(sale.lines);
  sale.taxAmount = TaxUtils::taxAmount(sale.lines);
  // A number already on the sale wins over the one passed in; a sale without tax carries none.
  if (sale.taxAmount > 0) {
    const QString own = sale.taxRegistrationNumber.trimmed();
    sale.taxRegistrationNumber = own.isEmpty() ? registrationNumber.trimmed() : own;
  } else {
    sale.taxRegistrationNumber.clear();
  }
  return sale;
}

}  // namespace SaleCardRules
