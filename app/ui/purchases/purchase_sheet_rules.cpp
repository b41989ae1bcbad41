/*
 * Turns purchase lines into editable sheet rows and back, and judges what a save has to do. Typed
 * texts become numbers through numberOf, and purchaseRowFields copies and compares the fields in
 * both directions. On a save, linesToStore builds the new lines, holdsAlready tells whether they
 * differ from the stored ones, and linesMovingStock picks those that touch stock. In the other
 * direction adoptedRows merges a stored version into the rows being typed. The functions keep no
 * state of their own; what is remembered sits in a row's totalMemo and in the NumberTextMemo
 * passed along.
 */
#include "ui/purchases/purchase_sheet_rules.h"

#include "base/number_text.h"
#include "ui/purchases/purchase_row_fields.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// The order here does not reach the user, as baseCategoryOptions sorts the merged list. A row
// whose category is not listed still gets it offered through categoryOptionsFor.
const QStringList kFixedCategories{QStringLiteral("Bag"),      QStringLiteral("Bottle"),    QStringLiteral("Box"),
                                   QStringLiteral("Can"),      QStringLiteral("Carton"),    QStringLiteral("Gram (g)"),
                                   QStringLiteral("KG"),       QStringLiteral("Litre (L)"), QStringLiteral("Pack"),
                                   QStringLiteral("Piece"),    QStringLiteral("Roll")};

}  // namespace

double SheetRow::quantity() const { return PurchaseSheetRules::numberOf(quantityText); }
double SheetRow::rate() const { return PurchaseSheetRules::numberOf(rateText); }
double SheetRow::pay() const { return PurchaseSheetRules::numberOf(payText); }
double SheetRow::salePrice() const { return PurchaseSheetRules::numberOf(salePriceText); }

double SheetRow::total() const {
  // The memo is matched by its texts, so code that changes quantityText or rateText need not reset
  // anything.
  if (!totalMemo || totalMemo->quantityText != quantityText || totalMemo->rateText != rateText) {
    const double total = quantity() * rate();
    // Two finite factors can still overflow: 1e200 × 1e200 is infinite and is kept as 0, so sums
    // over the rows stay finite.
    totalMemo = TotalMemo{.quantityText = quantityText, .rateText = rateText, .total = std::isfinite(total) ? total : 0};
  }
  return totalMemo->total;
}

// The lower bound is applied last, so it also holds for a negative total: a quantity of -2 at rate
// 5 gives -10, and the result is 0. A pay of 120 on a total of 100 counts as 100.
double SheetRow::payAmount() const { return std::max(0.0, std::min(pay(), total())); }

bool SheetRow::isComplete() const { return !product.trimmed().isEmpty() && quantity() > 0 && rate() > 0; }

namespace PurchaseSheetRules {

double numberOf(const QString& text) { return parseTypedNumber(text).value_or(0); }

bool sameAmount(double a, double b) {
  // Quantities, prices and paid amounts that differ by less than this are the same.
  constexpr double kSameAmount = 0.000001;
  return std::abs(a - b) < kSameAmount;
}

SheetRow blankRow(const DateTime& now, bool addToInventory) {
  // A fresh line is created only for its id; lineOf later gives the stored line the same id, which
  // is how row and line find each other. isSaved stays false, so adoptedRows carries the row over.
  return SheetRow{.lineId = PurchaseLine::create().lineId,
                  .dateTime = now,
                  .category = QStringLiteral("Bag"),
                  .addToInventory = addToInventory,
                  .isExpanded = true};
}

SheetRow rowFromLine(const PurchaseLine& line, bool expandUnsaved) {
  // A memo for this one row; adoptedRows shares one across its rows through the other overload.
  NumberTextMemo numbers;
  return rowFromLine(line, expandUnsaved, numbers);
}

SheetRow rowFromLine(const PurchaseLine& line, bool expandUnsaved, NumberTextMemo& numbers) {
  SheetRow row;
  purchaseRowFields().show(line, row, numbers);
  row.isExpanded = expandUnsaved && !line.isSaved;
  // A number's text reads back as the number itself, and one that is no finite number as 0: the
  // row's total is known without reading its texts.
  const auto readBack = [](double value) { return std::isfinite(value) ? value : 0.0; };
  const double total = readBack(line.quantity) * readBack(line.price);
  // Seeding the memo with the very texts just shown lets the first total() answer without parsing.
  // The result must equal what total() would work out, hence the same fall back to 0.
  row.totalMemo = SheetRow::TotalMemo{
      .quantityText = row.quantityText, .rateText = row.rateText, .total = std::isfinite(total) ? total : 0};
  return row;
}

bool isBlankDraft(const SheetRow& row) { return purchaseRowFields().blank(row); }

const PurchaseLine* liveLineOf(const Purchase& purchase, const QString& lineId) {
  // The pointer leads into purchase.lines, so it holds only while that purchase lives and its
  // lines are not changed.
  for (const PurchaseLine& line : purchase.lines)
    if (!line.deleted && line.lineId == lineId) return &line;
  return nullptr;
}

PurchaseLine lineOf(const SheetRow& row, const PurchaseLine* stored) {
  // The stored line is copied before the row is written over it; the other way round the row's
  // edits would be lost.
  PurchaseLine line = stored ? *stored : PurchaseLine::create(row.lineId);
  purchaseRowFields().store(row, line);
  return line;
}

QList<PurchaseLine> linesToStore(const QList<SheetRow>& rows, const Purchase& current) {
  // Points into current.lines, which must stay untouched until the loop below is done.
  QHash<QString, const PurchaseLine*> stored;
  for (const PurchaseLine& line : current.lines)
    if (!line.deleted) stored.insert(line.lineId, &line);
  QList<PurchaseLine> lines;
  for (const SheetRow& row : rows) {
    const PurchaseLine* kept = stored.value(row.lineId);
    // Clearing the quantity of a stored line of 5 makes the row incomplete, so the line goes back
    // with its 5.
    if (row.isComplete()) lines.append(lineOf(row, kept));
    else if (kept) lines.append(*kept);
  }
  // Deleted lines have no row in the sheet, so they are carried over here or they would vanish
  // from the purchase.
  for (const PurchaseLine& line : current.lines)
    if (line.deleted) lines.append(line);
  return lines;
}

bool sameLine(const PurchaseLine& stored, const PurchaseLine& built) { return purchaseRowFields().same(stored, built); }

bool holdsAlready(const Purchase& stored, const QList<PurchaseLine>& lines) {
  QList<const PurchaseLine*> live;
  QList<const PurchaseLine*> built;
  double paid = 0;
  for (const PurchaseLine& line : stored.lines)
    if (!line.deleted) live.append(&line);
  for (const PurchaseLine& line : lines) {
    if (line.deleted) continue;
    built.append(&line);
    paid += line.paidAmount;
  }
  // The sizes must match before the loop, which indexes both lists by the length of one. Lines are
  // paired by position, not by id.
  if (live.size() != built.size() || !sameAmount(stored.paidAmount, paid)) return false;
  for (qsizetype i = 0; i < live.size(); ++i)
    if (!sameLine(*live[i], *built[i])) return false;
  return true;
}

QList<SheetRow> adoptedRows(const QList<SheetRow>& rows, const Purchase& latest, bool mayCreate, const DateTime& now,
                            bool addToInventoryDefault) {
  // Points into `rows`. Should two unsaved rows share an id, the later one replaces the earlier
  // here.
  QHash<QString, const SheetRow*> unsaved;
  for (const SheetRow& row : rows)
    if (!row.isSaved) unsaved.insert(row.lineId, &row);
  QList<SheetRow> adopted;
  QSet<QString> liveIds;
  NumberTextMemo numbers;
  for (const PurchaseLine& line : latest.lines) {
    if (line.deleted) continue;
    liveIds.insert(line.lineId);
    // Typed text wins over the newer stored line as long as the row is unsaved.
    if (const SheetRow* typed = unsaved.value(line.lineId)) adopted.append(*typed);
    else adopted.append(rowFromLine(line, true, numbers));
  }
  // liveIds keeps out the rows already placed above, so none appears twice.
  for (const SheetRow& row : rows)
    if (!row.isSaved && !liveIds.contains(row.lineId)) adopted.append(row);
  if (adopted.isEmpty() && mayCreate) adopted.append(blankRow(now, addToInventoryDefault));
  return adopted;
}

std::optional<QString> saveRowRefusal(const SheetRow& row) {
  if (!row.isComplete()) return QStringLiteral("Please enter valid product, qty, and rate");
  if ((row.syncedToInventory || row.addToInventory) && row.salePrice() <= 0)
    return QStringLiteral("Please enter sale price when adding to inventory");
  // A pay equal to the total passes: 2 × 50 allows 100 and refuses 120.
  if (row.pay() > row.total())
    return QStringLiteral("Pay amount cannot exceed total (") + numberTextFixed2(row.total()) + QLatin1Char(')');
  return std::nullopt;
}

std::optional<QString> quantityRefusal(const QString& typedQuantity, const SheetRow& row) {
  const double pay = row.pay();
  const double total = row.rate() * numberOf(typedQuantity);
  // With 80 paid at rate 20, typing 3 gives 60 and is refused, while 4 gives 80 and passes. An
  // emptied or zero quantity gives 0 and passes too, so the field can be cleared and retyped.
  if (!(pay > 0 && total > 0 && total < pay)) return std::nullopt;
  return QStringLiteral("Qty would reduce total to ") + numberTextFixed2(total) + QStringLiteral(", which is less than paid (") +
         numberTextFixed2(pay) + QStringLiteral("). Clear pay amount first.");
}

QString lastValidQuantityText(double quantity) {
  // Below 1e15 a whole double fits qint64 exactly; the finite check and the limit keep the cast
  // defined.
  if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 1e15)
    return QString::number(qint64(quantity));
  return numberText(quantity);
}

QString payFromTotal(const SheetRow& row) {
  const double total = row.total();
  return total == 0 ? QString() : numberTextFixed2(total);
}

QStringList linesMovingStock(const Purchase* stored, const QList<PurchaseLine>& next) {
  // isSaved is part of the test, so opening a stocked row for editing takes its line out of stock.
  const auto belongs = [](const PurchaseLine& line) {
    return !line.deleted && line.isSaved && line.syncedToInventory && !line.product.trimmed().isEmpty() &&
           line.quantity > 0;
  };
  QHash<QString, const PurchaseLine*> before;
  if (stored)
    for (const PurchaseLine& line : stored->lines)
      if (belongs(line)) before.insert(line.lineId, &line);
  QStringList moving;
  QSet<QString> seen;
  for (const PurchaseLine& line : next) {
    if (line.deleted) continue;
    // Only live lines count as seen, so a line that `next` marks deleted is reported by the last
    // loop, like one that is gone altogether.
    seen.insert(line.lineId);
    const PurchaseLine* was = before.value(line.lineId);
    const bool now = belongs(line);
    if (!was && !now) continue;
    // Reached when the line belongs on at least one side: it enters stock, leaves it, or stays
    // with other figures.
    if (!was || !now || !sameLine(*was, line)) moving.append(line.lineId);
  }
  if (stored)
    for (const PurchaseLine& line : stored->lines)
      if (before.contains(line.lineId) && !seen.contains(line.lineId)) moving.append(line.lineId);
  return moving;
}

bool isWideSheet(int width) { return width > 700; }

bool showsSalePrice(const SheetRow& row) { return row.addToInventory || row.syncedToInventory || row.salePrice() > 0; }

QStringList baseCategoryOptions(const QStringList& itemCategories, const QList<FormMemorySuggestion>& remembered) {
  QStringList options = kFixedCategories + itemCategories;
  for (const FormMemorySuggestion& suggestion : remembered) options.append(suggestion.value);
  // Duplicates are matched by exact case, so "Box" and "box" both stay, and "box" sorts after
  // "Roll".
  options.removeDuplicates();
  std::sort(options.begin(), options.end());
  return options;
}

QStringList categoryOptionsFor(const QStringList& base, const QString& category) {
  // The category is compared untrimmed, so one with stray spaces is added just as the row holds
  // it.
  if (category.trimmed().isEmpty() || base.contains(category)) return base;
  QStringList options = base;
  options.append(category);
  std::sort(options.begin(), options.end());
  return options;
}

}  // namespace PurchaseSheetRules
