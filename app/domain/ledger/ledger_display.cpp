/*
 * Narrows ledger movements by the page's filters, turns them into display rows and adds those rows
 * up. Building rows takes two passes: the first gathers expenses by purchase line id, the second
 * makes one row per movement and folds the gathered expenses into their purchase. Summary mode
 * then merges purchases and sales per item, and both modes end with the latest row first. No state
 * is kept between calls.
 */
#include "domain/ledger/ledger_service.h"

#include "base/number_text.h"

#include <QHash>
#include <QSet>
#include <algorithm>

QString ledgerViewModeName(LedgerViewMode mode) {
  return mode == LedgerViewMode::summary ? QStringLiteral("summary") : QStringLiteral("detail");
}

LedgerViewMode ledgerViewModeFromStorage(const std::optional<QString>& stored) {
  return stored && *stored == QLatin1String("summary") ? LedgerViewMode::summary : LedgerViewMode::detail;
}

QString LedgerDisplayRow::itemLabel() const {
  // The parts are added in a fixed order, for example "Flour + Freight, Loading (Not added to
  // inventory)".
  QString label = item;
  if (!linkedExpenseLabels.isEmpty()) label += QStringLiteral(" + ") + linkedExpenseLabels.join(QStringLiteral(", "));
  if (isPurchaseOnly) label += QStringLiteral(" (Not added to inventory)");
  return label;
}

QString LedgerDisplayRow::typeLabel() const {
  if (ref == QLatin1String("purchase") && type == MovementType::inwards && !affectsInventory)
    return QStringLiteral("PURCHASE");
  return type == MovementType::inwards ? QStringLiteral("IN") : QStringLiteral("OUT");
}

QString LedgerDisplayRow::formattedQuantity() const {
  return (type == MovementType::inwards ? QStringLiteral("+") : QStringLiteral("-")) + numberTextFixed(quantity, 1);
}

bool LedgerDisplayRow::hasDateRange() const {
  return fromDate.millisecondsSinceEpoch() != toDate.millisecondsSinceEpoch();
}

namespace {

bool containsIgnoringCase(const QString& text, const std::optional<QString>& query) {
  return !query || query->isEmpty() || text.toLower().contains(query->toLower());
}

// Local midnight at the start of the calendar day after `value`'s own calendar day.
DateTime startOfNextDay(const DateTime& value) {
  // Stepping the calendar date instead of adding 24 hours keeps the edge at midnight on days when
  // the clocks change, and carries over month ends: 31 January gives 1 February.
  const QDate next = QDate(value.year(), value.month(), value.day()).addDays(1);
  return DateTime::local(next.year(), next.month(), next.day());
}

DateTime startOfDay(const DateTime& value) { return DateTime::local(value.year(), value.month(), value.day()); }

// The filters of a ledger page, their day edges worked out once.
class MovementFilter {
public:
  // The "to" day ends at the next midnight, so nothing in its last second is lost.
  explicit MovementFilter(const LedgerFilter& filter)
      : filter_(filter),
        fromStart_(filter.from ? startOfDay(*filter.from) : DateTime()),
        toEnd_(filter.to ? startOfNextDay(*filter.to) : DateTime()) {}

  // `partyOf` makes the party, which only a party query reads.
  template <class PartyOf>
  bool operator()(MovementType type, const DateTime& date, const QString& item, PartyOf partyOf) const {
    if (filter_.typeFilter && type != *filter_.typeFilter) return false;
    if (!containsIgnoringCase(item, filter_.itemQuery)) return false;
    // The party comes after the type and item tests because an InventoryLedger has to build its
    // text; movements already refused, or a filter without a party query, never pay for that.
    if (filter_.partyQuery && !containsIgnoringCase(partyOf(), filter_.partyQuery)) return false;
    if (filter_.from && startOfDay(date) < fromStart_) return false;
    // The edge itself is excluded: with a "to" day of 5 March, 23:59:59.999 on that day passes and
    // 00:00 on 6 March does not.
    return !filter_.to || date < toEnd_;
  }

private:
  // Held by reference, so the filter must outlive this object; both filterMovements overloads use
  // it only within their own call.
  const LedgerFilter& filter_;
  DateTime fromStart_;
  DateTime toEnd_;
};

// The stable sort leaves rows with equal times in the order they came in. A merged row is placed
// by its newest movement, since toDate is the later end of its range.
void sortLatestFirst(QList<LedgerDisplayRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const LedgerDisplayRow& a, const LedgerDisplayRow& b) { return b.toDate < a.toDate; });
}

LedgerDisplayRow singleRow(const InventoryMovement& movement, QList<InventoryMovement> linkedExpenses) {
  LedgerDisplayRow row;
  row.item = movement.item;
  row.party = movement.party;
  row.quantity = movement.quantity;
  row.amount = movement.amount;
  for (const InventoryMovement& expense : linkedExpenses) {
    // A purchase of 100 with expenses of 20 and 5 gets the amount 125; its quantity is untouched.
    row.amount += expense.amount;
    QString label = expense.party;
    const qsizetype prefix = label.indexOf(QLatin1String("Expense: "));
    // 9 is the length of "Expense: ", so "Expense: Freight" becomes "Freight".
    if (prefix >= 0) label.remove(prefix, 9);
    row.linkedExpenseLabels.append(label);
  }
  row.inventoryQuantity = movement.affectsInventory ? movement.quantity : 0;
  // Uses row.amount, not movement.amount, so that the expenses count here too; it has to follow
  // the loop above.
  row.inventoryAmount = movement.affectsInventory ? row.amount : 0;
  row.fromDate = movement.date;
  row.toDate = movement.date;
  row.type = movement.type;
  row.count = 1;
  row.affectsInventory = movement.affectsInventory;
  row.isPurchaseOnly = movement.type == MovementType::inwards && !movement.affectsInventory;
  row.ref = movement.ref;
  row.movement = movement;
  row.linkedExpenses = std::move(linkedExpenses);
  return row;
}

bool isBlank(const QString& party) { return party.trimmed().isEmpty(); }

// The common party of two merged rows: the one non-blank party they share, else "Multiple".
QString mergedParty(const QString& a, const QString& b) {
  const QString multiple = QStringLiteral("Multiple");
  // "Multiple" sticks once reached. Merging the parties "", "A" and "B" in turn gives "A" and then
  // "Multiple", and a further "A" does not bring "A" back.
  if (a == multiple || b == multiple) return multiple;
  if (isBlank(a) && isBlank(b)) return multiple;
  if (isBlank(a)) return b;
  if (isBlank(b) || a == b) return a;
  return multiple;
}

void mergeInto(LedgerDisplayRow& stored, const LedgerDisplayRow& row) {
  stored.party = mergedParty(stored.party, row.party);
  stored.quantity += row.quantity;
  stored.amount += row.amount;
  stored.inventoryQuantity += row.inventoryQuantity;
  stored.inventoryAmount += row.inventoryAmount;
  stored.count += row.count;
  stored.fromDate = std::min(stored.fromDate, row.fromDate);
  stored.toDate = std::max(stored.toDate, row.toDate);
  stored.affectsInventory = stored.affectsInventory || row.affectsInventory;
  stored.isPurchaseOnly = stored.isPurchaseOnly || row.isPurchaseOnly;
  // The row now stands for several movements, so it can no longer point to a single one. The
  // expenses' amounts are already in the sums; only their list and labels go.
  stored.movement.reset();
  stored.linkedExpenses.clear();
  stored.linkedExpenseLabels.clear();
}

// Purchases into inventory, purchases outside it and sales of one item each become one row.
QString summaryKey(const LedgerDisplayRow& row) {
  QString kind;
  if (row.ref == QLatin1String("sale")) kind = QStringLiteral("sale");
  else kind = row.affectsInventory ? QStringLiteral("items") : QStringLiteral("purchase");
  // A sale of " Flour " gets "outwards|sale|flour". Letter case does not split a group, and the
  // merged row shows the spelling of its first row.
  return movementTypeName(row.type) + QLatin1Char('|') + kind + QLatin1Char('|') + row.item.trimmed().toLower();
}

QList<LedgerDisplayRow> summarise(const QList<LedgerDisplayRow>& rows) {
  QList<LedgerDisplayRow> merged;
  QHash<QString, qsizetype> placeOfKey;
  QList<LedgerDisplayRow> unmerged;
  for (const LedgerDisplayRow& row : rows) {
    // Direct entries, adjustments and expenses that were not folded keep a row each, even for the
    // same item.
    if (row.ref != QLatin1String("purchase") && row.ref != QLatin1String("sale")) {
      unmerged.append(row);
      continue;
    }
    const QString key = summaryKey(row);
    const auto place = placeOfKey.constFind(key);
    if (place == placeOfKey.cend()) {
      // The size before the append is the new row's index. An index is stored rather than a
      // pointer because appending may move the rows in memory.
      placeOfKey.insert(key, merged.size());
      merged.append(row);
    } else {
      mergeInto(merged[*place], row);
    }
  }
  // With equal dates, the stable sort leaves purchase and sale rows ahead of these.
  merged.append(unmerged);
  sortLatestFirst(merged);
  return merged;
}

}  // namespace

QList<InventoryMovement> LedgerService::filterMovements(const QList<InventoryMovement>& movements,
                                                        const LedgerFilter& filter) const {
  const MovementFilter accepts(filter);
  QList<InventoryMovement> kept;
  for (const InventoryMovement& movement : movements)
    if (accepts(movement.type, movement.date, movement.item, [&] { return movement.party; })) kept.append(movement);
  return kept;
}

InventoryLedger LedgerService::filterMovements(const InventoryLedger& movements, const LedgerFilter& filter) const {
  const MovementFilter accepts(filter);
  // The party is passed as a callable, so no full movement is made while filtering; the result
  // shares the same tables.
  return movements.kept([&](qsizetype i) {
    return accepts(movements.type(i), movements.date(i), movements.item(i), [&] { return movements.party(i); });
  });
}

QList<LedgerDisplayRow> LedgerService::buildDisplayRows(const QList<InventoryMovement>& movements,
                                                        LedgerViewMode mode) const {
  // Gathered before any row is made, because in a newest-first list a later expense comes ahead of
  // its purchase. An expense without a line id is left out here and gets its own row below.
  QHash<QString, QList<InventoryMovement>> expensesOfLine;
  for (const InventoryMovement& movement : movements)
    if (movement.ref == QLatin1String("expense") && !movement.purchaseLineId.isEmpty())
      expensesOfLine[movement.purchaseLineId].append(movement);

  QList<LedgerDisplayRow> rows;
  rows.reserve(movements.size());
  for (const InventoryMovement& movement : movements) {
    if (movement.ref == QLatin1String("expense") && !movement.purchaseLineId.isEmpty()) continue;
    QList<InventoryMovement> linked;
    if (movement.ref == QLatin1String("purchase") && !movement.purchaseLineId.isEmpty())
      linked = expensesOfLine.value(movement.purchaseLineId);
    rows.append(singleRow(movement, std::move(linked)));
  }
  if (mode == LedgerViewMode::summary) return summarise(rows);
  sortLatestFirst(rows);
  return rows;
}

QList<LedgerDisplayRow> LedgerService::buildDisplayRows(const InventoryLedger& movements, LedgerViewMode mode) const {
  // Makes every movement in full, so filtering the ledger beforehand saves that work.
  return buildDisplayRows(movements.toList(), mode);
}

LedgerDisplaySummary LedgerService::calculateDisplaySummary(const QList<LedgerDisplayRow>& rows) const {
  LedgerDisplaySummary summary;
  for (const LedgerDisplayRow& row : rows) {
    if (row.type == MovementType::outwards) {
      // The counters count rows, not movements: five sales merged into one summary row add 1 here,
      // while their quantities and amounts add up in full. Item edits that lowered a quantity are
      // outwards too and count along with sales.
      ++summary.outCount;
      summary.outQuantity += row.quantity;
      summary.outAmount += row.amount;
    } else if (row.ref == QLatin1String("purchase") && !row.affectsInventory) {
      ++summary.purchaseOnlyCount;
      summary.purchaseOnlyQuantity += row.quantity;
      summary.purchaseOnlyAmount += row.amount;
    } else if (row.inventoryQuantity > 0) {
      // The test above leaves out rows that brought nothing into stock, such as an expense with a
      // row of its own.
      ++summary.inventoryInCount;
      summary.inventoryInQuantity += row.inventoryQuantity;
      summary.inventoryInAmount += row.inventoryAmount;
    }
  }
  return summary;
}
