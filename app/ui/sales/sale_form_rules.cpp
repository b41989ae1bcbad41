#include "ui/sales/sale_form_rules.h"

#include "base/prefetch.h"
#include "base/two_runs.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

SaleCardHolder::SaleCardHolder(Sale sale, bool expanded)
    : isExpanded(expanded), sale_(std::make_unique<Sale>(std::move(sale))) {
  takeKeys(*sale_);
}

SaleCardHolder::SaleCardHolder(const Sale& held, std::shared_ptr<const HeldSaleLookup> lookup)
    : lookup_(std::move(lookup)) {
  takeKeys(held);
}

const Sale& SaleCardHolder::sale() const {
  if (!sale_) {
    const Sale* held = lookup_ ? (*lookup_)(saleId_) : nullptr;
    if (held) {
      sale_ = std::make_unique<Sale>(*held);
      takeKeys(*sale_);
    } else {
      // The state no longer holds the sale at all (its lists were emptied): the card shows what
      // it knows of it until the page next brings its cards in step and drops it.
      sale_ = std::make_unique<Sale>();
      sale_->saleId = saleId_;
      sale_->date = date_;
      sale_->receiptNo = receiptNo_;
    }
  }
  return *sale_;
}

void SaleCardHolder::setSale(Sale sale) {
  takeKeys(sale);
  // In place, as a plain member would take it: a card may still hold a reference to the sale.
  if (sale_) *sale_ = std::move(sale);
  else sale_ = std::make_unique<Sale>(std::move(sale));
}

void SaleCardHolder::follow(const Sale& held) {
  takeKeys(held);
  if (sale_) *sale_ = held;
}

void SaleCardHolder::takeKeys(const Sale& sale) const {
  saleId_ = sale.saleId;
  date_ = sale.date;
  receiptNo_ = sale.receiptNo;
}

QString SaleFormEntry::id() const {
  if (card) return card->saleId();
  return QStringLiteral("payment:") + (paymentRow ? paymentRow->base.paymentId : payment->paymentId);
}

DateTime SaleFormEntry::date() const {
  if (card) return card->date();
  return paymentRow ? paymentRow->row.date : payment->date;
}

namespace SaleFormRules {

QString scopeOf(const QString& customerId) {
  const QString trimmed = customerId.trimmed();
  return trimmed.isEmpty() ? kRetailScope : trimmed;
}

bool matchesScope(const QString& scope, const std::optional<QString>& customerId) {
  // Read in place: a copy of the id would write to its shared text, for each of a busy
  // customer's thousands of sales.
  const QStringView id = customerId ? QStringView(*customerId).trimmed() : QStringView();
  if (scope == kRetailScope) return id.isEmpty() || id == kRetailScope;
  return id == scope;
}

namespace {

// The order of the listed sales: newest first, equal dates by receipt number, highest first.
bool listedBefore(const DateTime& date, std::int64_t receiptNo, const DateTime& otherDate, std::int64_t otherReceiptNo) {
  if (date != otherDate) return otherDate < date;
  return receiptNo > otherReceiptNo;
}

// A listed sale's place, read once beside what the list keeps of it: comparing through the
// sales would reach into thousands of them spread over memory at every step of the sort.
template <class Kept>
struct Listed {
  DateTime date;
  decltype(Sale::receiptNo) receiptNo;
  Kept kept;
};

// How many sales ahead the pass over a customer's sales asks for the memory it reads next: far
// enough for it to arrive in time, near enough for it to be still cached when the pass gets there.
constexpr qsizetype kReadAhead = 8;

// What the pass reads of a sale beyond the sale itself: its customer id, its lines' figures (for
// the total) and the count of its id, which a card's copy of the id raises.
void prefetchPartsOf(const Sale& sale) {
  if (sale.customerId) prefetchToRead(sale.customerId->constData());
  for (const SaleLine& line : sale.lines) {
    prefetchToRead(&line.quantity);
    prefetchToRead(&line.taxPercentage);
  }
  prefetchToWrite(sale.saleId.constData());
}

// The live sales of the scope among `sales`, newest first, each with what `keep` makes of it, in
// one pass while each sale is at hand. A busy customer's thousands of sales lie all over memory:
// the pass asks for each sale's record two steps of kReadAhead before it reads it and for what
// the record points to one step before, so that the waits overlap instead of adding up.
template <class Keep>
auto listedSales(const QList<const Sale*>& sales, const QString& scope, double* total, Keep keep) {
  using Entry = Listed<std::invoke_result_t<Keep&, const Sale&>>;
  std::vector<Entry> listed;
  listed.reserve(std::size_t(sales.size()));
  double sum = 0;
  const qsizetype count = sales.size();
  for (qsizetype at = 0; at < count; ++at) {
    if (at + 2 * kReadAhead < count) prefetchObject(*sales[at + 2 * kReadAhead]);
    if (at + kReadAhead < count) prefetchPartsOf(*sales[at + kReadAhead]);
    const Sale& sale = *sales[at];
    if (sale.deleted || !matchesScope(scope, sale.customerId)) continue;
    listed.push_back({sale.date, sale.receiptNo, keep(sale)});
    // Summed in the order of `sales`, as pageTotal sums it.
    if (total) sum += sale.totalWithTax();
  }
  if (total) *total = sum;
  const auto before = [](const Entry& a, const Entry& b) {
    return listedBefore(a.date, a.receiptNo, b.date, b.receiptNo);
  };
  // The sales mostly come in the order they were stored, oldest first: strictly rising, the
  // reversed list is what the stable sort gives (no two are equal), and a list in order already
  // stays as it is.
  const bool rising =
      std::adjacent_find(listed.cbegin(), listed.cend(),
                         [&before](const Entry& a, const Entry& b) { return !before(b, a); }) == listed.cend();
  if (rising) std::reverse(listed.begin(), listed.end());
  else if (!std::is_sorted(listed.cbegin(), listed.cend(), before))
    std::stable_sort(listed.begin(), listed.end(), before);
  return listed;
}

}  // namespace

QList<const Sale*> scopeSales(const QList<const Sale*>& sales, const QString& scope, double* total) {
  const auto listed = listedSales(sales, scope, total, [](const Sale& sale) { return &sale; });
  QList<const Sale*> found;
  found.reserve(qsizetype(listed.size()));
  for (const auto& entry : listed) found.append(entry.kept);
  return found;
}

QList<CustomerPayment> scopePayments(const QList<CustomerPayment>& payments, const QString& scope) {
  QList<CustomerPayment> found;
  for (const CustomerPayment& payment : payments)
    if (!payment.deleted && matchesScope(scope, payment.customerId)) found.append(payment);
  std::stable_sort(found.begin(), found.end(),
                   [](const CustomerPayment& a, const CustomerPayment& b) { return b.date < a.date; });
  return found;
}

namespace {

SaleCardHolderPtr blankHolder(const std::function<Sale()>& newBlank) {
  return std::make_shared<SaleCardHolder>(newBlank(), true);
}

}  // namespace

QList<SaleCardHolderPtr> loadCards(const QList<const Sale*>& sales, const QString& scope, bool canCreate,
                                   const std::function<Sale()>& newBlank,
                                   const std::shared_ptr<const HeldSaleLookup>& lookup, double* total) {
  QList<SaleCardHolderPtr> cards;
  cards.reserve(sales.size() + 1);
  if (canCreate) cards.append(blankHolder(newBlank));
  // The holders are made in the pass that reads the sales, while each sale is at hand.
  const auto hold = [&lookup](const Sale& sale) { return std::make_shared<SaleCardHolder>(sale, lookup); };
  for (auto& entry : listedSales(sales, scope, total, hold)) cards.append(std::move(entry.kept));
  return cards;
}

QList<SaleCardHolderPtr> syncCards(const QList<SaleCardHolderPtr>& current, const QList<const Sale*>& sales,
                                   const std::function<bool(const QString& saleId)>& isStored, const QString& scope,
                                   bool canCreate, const std::function<Sale()>& newBlank,
                                   const std::shared_ptr<const HeldSaleLookup>& lookup) {
  const QList<const Sale*> listed = scopeSales(sales, scope);
  QSet<QString> listedIds;
  listedIds.reserve(listed.size());
  for (const Sale* sale : listed) listedIds.insert(sale->saleId);
  QHash<QString, SaleCardHolderPtr> byId;
  QList<SaleCardHolderPtr> next;
  for (const SaleCardHolderPtr& holder : current) {
    // A card of a sale listed here is stored; only the others (a blank card, a sale deleted or
    // moved away) are asked after, which spares the busy customer's thousands of look-ups.
    const QString& id = holder->saleId();
    if (listedIds.contains(id) || isStored(id)) byId.insert(id, holder);
    else next.append(holder);
  }
  const bool hasNeverSaved = !next.isEmpty();
  for (const Sale* sale : listed) {
    SaleCardHolderPtr holder = byId.value(sale->saleId);
    if (holder) holder->follow(*sale);
    else holder = std::make_shared<SaleCardHolder>(*sale, lookup);
    next.append(holder);
  }
  if (!hasNeverSaved && canCreate) next.prepend(blankHolder(newBlank));
  return next;
}

std::optional<QList<SaleCardHolderPtr>> placeSavedCard(const QList<SaleCardHolderPtr>& current,
                                                       const SaleCardHolderPtr& saved,
                                                       const std::function<bool(const QString& saleId)>& isStored,
                                                       const QString& scope, bool canCreate,
                                                       const std::function<Sale()>& newBlank) {
  const Sale& sale = saved->sale();
  if (sale.deleted || !matchesScope(scope, sale.customerId) || !current.contains(saved)) return std::nullopt;
  QList<SaleCardHolderPtr> next;
  next.reserve(current.size() + 1);
  // The never-saved cards come first (as every bringing in step leaves them); only they are asked
  // after, up to the first stored card.
  qsizetype at = 0;
  for (; at < current.size(); ++at) {
    const SaleCardHolderPtr& holder = current[at];
    if (holder == saved) continue;
    if (isStored(holder->saleId())) break;
    next.append(holder);
  }
  const bool hasNeverSaved = !next.isEmpty();
  bool placed = false;
  for (; at < current.size(); ++at) {
    const SaleCardHolderPtr& holder = current[at];
    if (holder == saved) continue;
    const bool before = listedBefore(sale.date, sale.receiptNo, holder->date(), holder->receiptNo());
    // Neither before the other: the sort keeps them in the held order, which the cards do not know.
    if (!before && !listedBefore(holder->date(), holder->receiptNo(), sale.date, sale.receiptNo)) return std::nullopt;
    if (!placed && before) {
      next.append(saved);
      placed = true;
    }
    next.append(holder);
  }
  if (!placed) next.append(saved);
  if (!hasNeverSaved && canCreate) next.prepend(blankHolder(newBlank));
  return next;
}

QList<SaleFormEntry> mergedEntries(const QList<SaleCardHolderPtr>& cards, const QList<CustomerPayment>& payments,
                                   const QList<CustomerPaymentRowPtr>& paymentRows) {
  QHash<QString, CustomerPaymentRowPtr> open;
  for (const CustomerPaymentRowPtr& row : paymentRows) open.insert(row->base.paymentId, row);
  // The payments' entries; the cards' are made in their place below, each once: a busy customer
  // has thousands of cards and only a few payments.
  QList<SaleFormEntry> paid;
  paid.reserve(payments.size() + paymentRows.size());
  for (const CustomerPayment& payment : payments) {
    if (const CustomerPaymentRowPtr row = open.take(payment.paymentId)) paid.append({.paymentRow = row});
    else paid.append({.payment = std::make_shared<const CustomerPayment>(payment)});
  }
  // Rows of payments not stored (new ones), in their own order.
  for (const CustomerPaymentRowPtr& row : paymentRows)
    if (open.contains(row->base.paymentId)) paid.append({.paymentRow = row});
  // Stable: equal dates keep the order of the cards and then the payments, cards first. The order
  // moves positions (the cards', then the payments' after them), each with its date read once. The
  // cards and the payments each come newest first already as a rule: then merging the two runs
  // gives what the stable sort would, without sorting thousands.
  const qsizetype cardCount = cards.size();
  std::vector<std::pair<DateTime, qsizetype>> order;
  order.reserve(std::size_t(cardCount + paid.size()));
  for (qsizetype at = 0; at < cardCount; ++at) order.emplace_back(cards[at]->date(), at);
  for (qsizetype at = 0; at < paid.size(); ++at) order.emplace_back(paid[at].date(), cardCount + at);
  stableSortTwoRuns(order.begin(), order.begin() + cardCount, order.end(),
                    [](const auto& a, const auto& b) { return b.first < a.first; });
  QList<SaleFormEntry> sorted;
  sorted.reserve(qsizetype(order.size()));
  int number = 0;
  for (const auto& [date, at] : order) {
    if (at < cardCount) {
      sorted.append({.card = cards[at]});
      continue;
    }
    sorted.append(std::move(paid[at - cardCount]));
    sorted.last().paymentNumber = ++number;
  }
  return sorted;
}

namespace {
double countedTotal(const Sale& sale, const QString& scope) {
  return !sale.deleted && matchesScope(scope, sale.customerId) ? sale.totalWithTax() : 0;
}
}  // namespace

double pageTotal(const QList<Sale>& sales, const QString& scope) {
  double total = 0;
  for (const Sale& sale : sales) total += countedTotal(sale, scope);
  return total;
}

double pageTotal(const QList<const Sale*>& sales, const QString& scope) {
  double total = 0;
  for (const Sale* sale : sales) total += countedTotal(*sale, scope);
  return total;
}

bool anyUnsaved(const QList<SaleCardHolderPtr>& cards) {
  return std::any_of(cards.cbegin(), cards.cend(), [](const SaleCardHolderPtr& card) { return card->hasUnsaved; });
}

}  // namespace SaleFormRules
