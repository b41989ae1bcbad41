/*
 * Builds the recent-activity rows in two steps. newestActivity walks the live records and offers a
 * small reference for each to NewestRefs, which counts them all but keeps only the newest few.
 * itemOf then looks up the kept references in the same HomeView and makes the full rows.
 * groupByDate sorts finished rows under day labels, while formatTime and quantityText make the
 * short texts for a row.
 */
#include "ui/home/activity_rows.h"

#include "domain/tax_utils.h"
#include "base/number_text.h"

#include <algorithm>
#include <vector>

QString activityTypeText(ActivityType type) {
  switch (type) {
    case ActivityType::purchaseLine:
      return QStringLiteral("ActivityType.purchaseLine");
    case ActivityType::saleLine:
      return QStringLiteral("ActivityType.saleLine");
    case ActivityType::customerPayment:
      return QStringLiteral("ActivityType.customerPayment");
    case ActivityType::partyPayment:
      return QStringLiteral("ActivityType.partyPayment");
  }
  // Reached only by a value outside the four enumerators.
  return QString();
}

namespace {

// A row found by the walk before its texts are made: which record (and line) it stands for and
// its place in the order. Only the rows that are shown get their texts, so a walk over half a
// million sale lines makes ten rows, not half a million.
struct ActivityRef {
  // The sort key, in microseconds since the epoch, so comparing two rows needs no time zone
  // conversion.
  std::int64_t micros = 0;
  // Of one moment, the row walked first comes first, as a stable sort by date leaves them.
  qsizetype walked = 0;
  ActivityType type = ActivityType::purchaseLine;
  // Positions in the HomeView lists, not ids: they hold only while those lists stay unchanged. For
  // payments, line stays 0 and is not read.
  qsizetype record = 0;
  qsizetype line = 0;
};

// Stands in for "less than" in the heap calls, so the heap's greatest element is the oldest row.
// As walked differs for each row, no two rows compare equal and the order is fully determined.
bool newerRef(const ActivityRef& a, const ActivityRef& b) {
  return a.micros != b.micros ? a.micros > b.micros : a.walked < b.walked;
}

// Keeps the newest `most` rows offered (a heap whose front is the oldest kept) and counts all.
class NewestRefs {
public:
  // A negative limit becomes 0, which keeps nothing but still counts.
  explicit NewestRefs(qsizetype most) : most_(std::max<qsizetype>(most, 0)) {}

  void offer(ActivityType type, const DateTime& date, qsizetype record, qsizetype line = 0) {
    // walked_ rises for each row offered, kept or not, so it serves both as the tie-breaker and as
    // the total.
    const ActivityRef ref{
        .micros = date.microsecondsSinceEpoch(), .walked = walked_++, .type = type, .record = record, .line = line};
    if (qsizetype(kept_.size()) < most_) {
      // Until the limit is reached each row is kept, whatever its age.
      kept_.push_back(ref);
      std::push_heap(kept_.begin(), kept_.end(), newerRef);
    } else if (most_ > 0 && newerRef(ref, kept_.front())) {
      // pop_heap moves the oldest row to the back, where the new one overwrites it. With a limit
      // of 3 and rows at 50, 40 and 30, a row at 45 replaces 30 and leaves 40 at the front.
      std::pop_heap(kept_.begin(), kept_.end(), newerRef);
      kept_.back() = ref;
      std::push_heap(kept_.begin(), kept_.end(), newerRef);
    }
  }

  qsizetype walked() const { return walked_; }
  // The rows kept, newest first.
  std::vector<ActivityRef> newestFirst() && {
    std::sort_heap(kept_.begin(), kept_.end(), newerRef);
    return std::move(kept_);
  }

private:
  qsizetype most_;
  qsizetype walked_ = 0;
  std::vector<ActivityRef> kept_;
};

// The reference must come from a walk over these same records, since its positions are used
// without a bounds check.
ActivityItem itemOf(const HomeView& records, const ActivityRef& ref) {
  const QString payment = QStringLiteral("Payment");
  switch (ref.type) {
    case ActivityType::purchaseLine: {
      const Purchase& purchase = records.purchases()[ref.record];
      const PurchaseLine& line = purchase.lines[ref.line];
      return ActivityItem{.type = ActivityType::purchaseLine,
                          .date = line.dateTime.toLocal(),
                          .title = line.product,
                          .subtitle = purchase.partyName,
                          .quantity = line.quantity,
                          .rate = line.price,
                          .amount = line.quantity * line.price,
                          .receiptNo = QString::number(purchase.receiptNo)};
    }
    case ActivityType::saleLine: {
      const Sale& sale = records.sales()[ref.record];
      const SaleLine& line = sale.lines[ref.line];
      // The amount includes the line's tax but the rate does not: 2 at 100 with a tax of 18 gives
      // 218, while quantityText still shows 2×100.
      return ActivityItem{.type = ActivityType::saleLine,
                          .date = line.dateTime.toLocal(),
                          .title = line.itemName,
                          .subtitle = sale.customerName,
                          .quantity = line.quantity,
                          .rate = line.rate,
                          .amount = line.quantity * line.rate + TaxUtils::lineTaxAmount(line),
                          .receiptNo = QString::number(sale.receiptNo)};
    }
    case ActivityType::partyPayment: {
      const Payment& paid = records.partyPayments()[ref.record];
      return ActivityItem{.type = ActivityType::partyPayment,
                          .date = paid.date.toLocal(),
                          .title = payment,
                          .subtitle = paid.partyName,
                          .quantity = 0,
                          .rate = 0,
                          .amount = paid.amount,
                          .receiptNo = QString::number(paid.receiptNo)};
    }
    case ActivityType::customerPayment: {
      const CustomerPayment& received = records.customerPayments()[ref.record];
      return ActivityItem{.type = ActivityType::customerPayment,
                          .date = received.date.toLocal(),
                          .title = payment,
                          .subtitle = received.customerName,
                          .quantity = 0,
                          .rate = 0,
                          .amount = received.amount,
                          .receiptNo = std::nullopt};
    }
  }
  return {};
}

}  // namespace

namespace RecentActivity {

// The order of the four walks decides how rows of the same moment are sorted, so swapping the
// loops changes the list.
ActivityList newestActivity(const HomeView& records, ActivityKinds kinds, qsizetype most) {
  NewestRefs newest(most);
  const QList<Purchase>& purchases = records.purchases();
  // The flag stands in the loop condition, so a kind that is switched off ends before its first
  // record is read.
  for (qsizetype at = 0; kinds.purchaseLines && at < purchases.size(); ++at) {
    // A deleted purchase hides its lines even where they are not marked deleted themselves.
    if (purchases[at].deleted) continue;
    const QList<PurchaseLine>& lines = purchases[at].lines;
    for (qsizetype line = 0; line < lines.size(); ++line)
      if (!lines[line].deleted) newest.offer(ActivityType::purchaseLine, lines[line].dateTime, at, line);
  }
  const QList<Sale>& sales = records.sales();
  for (qsizetype at = 0; kinds.saleLines && at < sales.size(); ++at) {
    if (sales[at].deleted) continue;
    const QList<SaleLine>& lines = sales[at].lines;
    for (qsizetype line = 0; line < lines.size(); ++line)
      if (!lines[line].deleted) newest.offer(ActivityType::saleLine, lines[line].dateTime, at, line);
  }
  const QList<Payment>& paid = records.partyPayments();
  for (qsizetype at = 0; kinds.partyPayments && at < paid.size(); ++at)
    if (!paid[at].deleted) newest.offer(ActivityType::partyPayment, paid[at].date, at);
  const QList<CustomerPayment>& received = records.customerPayments();
  for (qsizetype at = 0; kinds.customerPayments && at < received.size(); ++at)
    if (!received[at].deleted) newest.offer(ActivityType::customerPayment, received[at].date, at);

  ActivityList list{.newest = {}, .total = newest.walked()};
  const std::vector<ActivityRef> refs = std::move(newest).newestFirst();
  list.newest.reserve(qsizetype(refs.size()));
  // The references already run from newest to oldest, so appending keeps that order.
  for (const ActivityRef& ref : refs) list.newest << itemOf(records, ref);
  return list;
}

QList<ActivitySection> groupByDate(const QList<ActivityItem>& rows, const DateTime& now) {
  // Calendar days rather than fixed 24-hour steps, so that a day of a daylight-saving change
  // still lands under the right heading.
  const QDate today = now.toLocal().date();
  const QDate yesterday = today.addDays(-1);
  // An exclusive bound. If today is the 15th, the mark is the 8th: the 9th to the 13th fall under
  // "This Week" and the 8th under "Older". A date after today also passes this test and lands in
  // "This Week".
  const QDate weekMark = today.addDays(-7);
  QList<ActivitySection> sections;
  for (const ActivityItem& row : rows) {
    const QDate day = row.date.toLocal().date();
    const QString label = day == today       ? QStringLiteral("Today")
                          : day == yesterday ? QStringLiteral("Yesterday")
                          : day > weekMark   ? QStringLiteral("This Week")
                                             : QStringLiteral("Older");
    // Searching by label lets rows in any order share one section. There are at most four
    // sections, so a linear search is enough.
    auto section =
        std::find_if(sections.begin(), sections.end(), [&](const ActivitySection& s) { return s.label == label; });
    if (section == sections.end()) {
      sections << ActivitySection{.label = label, .rows = {}};
      // Appending can move the list's storage, so the iterator is taken afresh.
      section = sections.end() - 1;
    }
    section->rows << row;
  }
  return sections;
}

QString formatTime(const DateTime& value) {
  const QTime time = value.toLocal().time();
  // Hours 0 and 12 both leave 0 and show as 12; hour 13 shows as 1.
  const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour)
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString quantityText(const ActivityItem& row) {
  // Written as a negation so that a NaN quantity gives an empty text too.
  if (!(row.quantity > 0)) return QString();
  return numberTextFixed(row.quantity, 0) + QStringLiteral("×") + numberTextFixed(row.rate, 0);
}

}  // namespace RecentActivity
