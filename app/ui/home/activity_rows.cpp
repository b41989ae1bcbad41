#include "ui/home/activity_rows.h"

#include "domain/tax_utils.h"
#include "base/number_text.h"

#include <algorithm>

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
  return QString();
}

namespace RecentActivity {

QList<ActivityItem> buildActivityList(const HomeView& records, ActivityKinds kinds) {
  QList<ActivityItem> rows;
  const QString payment = QStringLiteral("Payment");
  for (const Purchase& purchase : records.purchases()) {
    if (!kinds.purchaseLines || purchase.deleted) continue;
    for (const PurchaseLine& line : purchase.lines) {
      if (line.deleted) continue;
      rows << ActivityItem{.type = ActivityType::purchaseLine,
                           .date = line.dateTime.toLocal(),
                           .title = line.product,
                           .subtitle = purchase.partyName,
                           .quantity = line.quantity,
                           .rate = line.price,
                           .amount = line.quantity * line.price,
                           .receiptNo = QString::number(purchase.receiptNo)};
    }
  }
  for (const Sale& sale : records.sales()) {
    if (!kinds.saleLines || sale.deleted) continue;
    for (const SaleLine& line : sale.lines) {
      if (line.deleted) continue;
      rows << ActivityItem{.type = ActivityType::saleLine,
                           .date = line.dateTime.toLocal(),
                           .title = line.itemName,
                           .subtitle = sale.customerName,
                           .quantity = line.quantity,
                           .rate = line.rate,
                           .amount = line.quantity * line.rate + TaxUtils::lineTaxAmount(line),
                           .receiptNo = QString::number(sale.receiptNo)};
    }
  }
  for (const Payment& paid : records.partyPayments()) {
    if (!kinds.partyPayments || paid.deleted) continue;
    rows << ActivityItem{.type = ActivityType::partyPayment,
                         .date = paid.date.toLocal(),
                         .title = payment,
                         .subtitle = paid.partyName,
                         .quantity = 0,
                         .rate = 0,
                         .amount = paid.amount,
                         .receiptNo = QString::number(paid.receiptNo)};
  }
  for (const CustomerPayment& received : records.customerPayments()) {
    if (!kinds.customerPayments || received.deleted) continue;
    rows << ActivityItem{.type = ActivityType::customerPayment,
                         .date = received.date.toLocal(),
                         .title = payment,
                         .subtitle = received.customerName,
                         .quantity = 0,
                         .rate = 0,
                         .amount = received.amount,
                         .receiptNo = std::nullopt};
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ActivityItem& a, const ActivityItem& b) { return a.date > b.date; });
  return rows;
}

QList<ActivitySection> groupByDate(const QList<ActivityItem>& rows, const DateTime& now) {
  // Calendar days rather than fixed 24-hour steps, so that a day of a daylight-saving change
  // still lands under the right heading.
  const QDate today = now.toLocal().date();
  const QDate yesterday = today.addDays(-1);
  const QDate weekMark = today.addDays(-7);
  QList<ActivitySection> sections;
  for (const ActivityItem& row : rows) {
    const QDate day = row.date.toLocal().date();
    const QString label = day == today       ? QStringLiteral("Today")
                          : day == yesterday ? QStringLiteral("Yesterday")
                          : day > weekMark   ? QStringLiteral("This Week")
                                             : QStringLiteral("Older");
    auto section =
        std::find_if(sections.begin(), sections.end(), [&](const ActivitySection& s) { return s.label == label; });
    if (section == sections.end()) {
      sections << ActivitySection{.label = label, .rows = {}};
      section = sections.end() - 1;
    }
    section->rows << row;
  }
  return sections;
}

QString formatTime(const DateTime& value) {
  const QTime time = value.toLocal().time();
  const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour)
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString quantityText(const ActivityItem& row) {
  if (!(row.quantity > 0)) return QString();
  return numberTextFixed(row.quantity, 0) + QStringLiteral("×") + numberTextFixed(row.rate, 0);
}

}  // namespace RecentActivity
