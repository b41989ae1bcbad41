/*
 * Adds up the home screen's totals from the held lists: purchases, sales, what is owed to parties
 * and by customers, expenses and stock value. A filter key is first resolved to a date range,
 * which is then handed to the sums that depend on dates. When change counters are present, the
 * last snapshot is kept and served again until the range or a counter differs. The sums read the
 * lists and change nothing.
 */
#include "state/home_figures.h"

#include "domain/tax_utils.h"
#include "records/review_status.h"

namespace {

// Trimmed, so an id of blanks counts as no customer, just like an absent one.
QString customerKey(const std::optional<QString>& customerId) { return customerId ? customerId->trimmed() : QString(); }

// Two absent ranges are equal; an absent one never equals a present one.
bool sameRange(const std::optional<DateRange>& a, const std::optional<DateRange>& b) {
  if (!a || !b) return !a && !b;
  return a->start == b->start && a->end == b->end;
}

}  // namespace

OverviewSnapshot HomeFigures::buildOverviewSnapshot(const QString& filterKey) const {
  // The range, not the key, decides the figures: "today" asked after midnight is another day.
  const std::optional<DateRange> range = dateRangeForFilter(filterKey);
  // Without counters there is no way to tell whether a kept snapshot is stale, so the sums are
  // made on each call.
  if (!counters_) return snapshotFor(range);
  const CounterValues now = counters_->values();
  if (!kept_ || kept_->counters != now || !sameRange(kept_->range, range))
    kept_ = KeptSnapshot{.range = range, .counters = now, .snapshot = snapshotFor(range)};
  return kept_->snapshot;
}

// Files a ready snapshot under the counters as they stand now. It must match the lists at this
// moment, since buildOverviewSnapshot will serve it until a counter or the range changes.
void HomeFigures::keep(const std::optional<DateRange>& range, const OverviewSnapshot& snapshot) {
  if (counters_) kept_ = KeptSnapshot{.range = range, .counters = counters_->values(), .snapshot = snapshot};
}

OverviewSnapshot HomeFigures::snapshotFor(const std::optional<DateRange>& range) const {
  // Built once and shared by both party sums, so that they agree on which parties count and test
  // each purchase with a hash lookup.
  const QSet<QString> active = activePartyIdSet();
  return OverviewSnapshot{.totalPurchase = totalPurchaseValueLocal(active, range),
                          .totalSales = calculateSalesValueLocal(range),
                          .pendingParty = calculatePendingPartyLocal(active, range),
                          .pendingCustomer = calculatePendingCustomerLocal(range),
                          .totalExpenses = totalExpensesLocal(range),
                          .totalInventoryValue = totalInventoryValueLocal()};
}

QSet<QString> HomeFigures::activePartyIdSet() const {
  QSet<QString> ids;
  for (const Party& party : lists_.parties)
    if (!party.deleted) ids.insert(party.partyId);
  return ids;
}

double HomeFigures::totalPurchaseValueLocal(const QSet<QString>& activeParties,
                                            const std::optional<DateRange>& range) const {
  double sum = 0;
  for (const Purchase& purchase : lists_.purchases) {
    if (purchase.deleted || !activeParties.contains(purchase.partyId)) continue;
    // With no range the purchase's own total is taken. With one, lines are picked by their own
    // dates: 10 at 5 inside the range and 4 at 20 outside it give 50.
    if (!range) {
      sum += purchase.total();
      continue;
    }
    for (const PurchaseLine& line : purchase.lines)
      if (!line.deleted && isDateInRange(line.dateTime, *range)) sum += line.quantity * line.price;
  }
  return sum;
}

double HomeFigures::calculateSalesValueLocal(const std::optional<DateRange>& range) const {
  double sum = 0;
  for (const Sale& sale : lists_.sales) {
    // Sales without a customer are left out, as are those awaiting deletion. A remaining line adds
    // its tax to its value: 3 at 100 with 15 tax adds 315.
    if (sale.deleted || isPendingDelete(sale.reviewStatus) || customerKey(sale.customerId).isEmpty()) continue;
    for (const SaleLine& line : sale.lines)
      if (!line.deleted && isDateInRange(line.dateTime, range))
        sum += line.quantity * line.rate + TaxUtils::lineTaxAmount(line);
  }
  return sum;
}

// Charges less payments, where payments come both from the purchase lines and from separate
// Payment records. A line of 5 at 100 with 200 paid on it, and a separate payment of 100, all in
// range, leave 200. The result is negative when payments in the range exceed its charges.
double HomeFigures::calculatePendingPartyLocal(const QSet<QString>& activeParties,
                                               const std::optional<DateRange>& range) const {
  double charged = 0;
  double paid = 0;
  for (const Purchase& purchase : lists_.purchases) {
    if (purchase.deleted || isPendingDelete(purchase.reviewStatus) || !activeParties.contains(purchase.partyId))
      continue;
    // Added once per purchase, outside the line loop. The loop adds line values only when there is
    // a range, otherwise purchases would be charged twice.
    if (!range) charged += purchase.total();
    for (const PurchaseLine& line : purchase.lines) {
      if (line.deleted || !isDateInRange(line.dateTime, range)) continue;
      if (range) charged += line.quantity * line.price;
      paid += line.paidAmount;
    }
  }
  for (const Payment& payment : lists_.payments) {
    if (payment.deleted || isPendingDelete(payment.reviewStatus) || !activeParties.contains(payment.partyId)) continue;
    if (isDateInRange(payment.date, range)) paid += payment.amount;
  }
  return charged - paid;
}

// Only loan lines add to the debt, tax included, while payments are taken from the sales and from
// the separate customer payments. A loan line of 300 with 30 tax, less 100 paid on the sale and 50
// paid separately, leaves 180.
double HomeFigures::calculatePendingCustomerLocal(const std::optional<DateRange>& range) const {
  double loans = 0;
  double paid = 0;
  for (const Sale& sale : lists_.sales) {
    if (sale.deleted || customerKey(sale.customerId).isEmpty()) continue;
    for (const SaleLine& line : sale.lines)
      if (!line.deleted && line.isLoan && isDateInRange(line.dateTime, range))
        loans += line.quantity * line.rate + TaxUtils::lineTaxAmount(line);
    for (const CustomerPayment& payment : sale.payments)
      if (!payment.deleted && isDateInRange(payment.date, range)) paid += payment.amount;
  }
  for (const CustomerPayment& payment : lists_.customerPayments)
    if (!payment.deleted && !customerKey(payment.customerId).isEmpty() && isDateInRange(payment.date, range))
      paid += payment.amount;
  return loans - paid;
}

double HomeFigures::totalExpensesLocal(const std::optional<DateRange>& range) const {
  double sum = 0;
  for (const FactoryExpense& sheet : lists_.factoryExpenses) {
    // The sheet's date and the line's date must both fall in the range: a line dated inside it
    // adds nothing when its sheet is dated outside.
    if (sheet.deleted || isPendingDelete(sheet.reviewStatus) || !isDateInRange(sheet.date, range)) continue;
    for (const ExpenseLine& line : sheet.lines)
      if (!line.deleted && line.expenseValue && isDateInRange(line.dateTime, range)) sum += line.amount();
  }
  return sum;
}

// Takes no range: it values the stock held now, so the figure is the same under every filter.
double HomeFigures::totalInventoryValueLocal() const {
  double sum = 0;
  for (const Item& item : lists_.items)
    if (!item.deleted) sum += item.quantity * item.price;
  return sum;
}
