#pragma once

// The rows of the recent-activity list, built from the business lists on every refresh: purchase
// lines, sale lines, payments made to parties and payments received from customers, newest first,
// grouped under day headings.

#include "base/date_time.h"
#include "state/home_view.h"

#include <QList>
#include <QString>
#include <optional>

enum class ActivityType { purchaseLine, saleLine, customerPayment, partyPayment };

// "ActivityType." followed by the value's name.
QString activityTypeText(ActivityType type);

struct ActivityItem {
  ActivityType type = ActivityType::purchaseLine;
  // Local time; the sort and grouping key.
  DateTime date{};
  QString title{};
  // The party or customer.
  QString subtitle{};
  // 0 for payments.
  double quantity = 0;
  double rate = 0;
  double amount = 0;
  // None for customer payments.
  std::optional<QString> receiptNo{};
};

struct ActivitySection {
  QString label{};
  QList<ActivityItem> rows{};
};

// The kinds of rows a session may see: each is its module's records, so a user who may not view
// purchases does not read their costs here either.
struct ActivityKinds {
  bool purchaseLines = true;
  bool saleLines = true;
  bool partyPayments = true;
  bool customerPayments = true;
};

struct ActivityList {
  QList<ActivityItem> newest{};
  qsizetype total = 0;
};

namespace RecentActivity {
// How many rows the list shows at first, and how many more each "See More" adds.
inline constexpr int kPageSize = 10;

// The newest `most` rows of the live records of the given kinds, newest first (rows of one moment
// in the order purchase lines, sale lines, party payments, customer payments and each list's own
// order give them), and how many such rows there are in all.
ActivityList newestActivity(const HomeView& records, ActivityKinds kinds, qsizetype most);
// The rows under "Today", "Yesterday", "This Week" (the six calendar days before yesterday, and
// any later day) and "Older", in the order in which the labels first occur.
QList<ActivitySection> groupByDate(const QList<ActivityItem>& rows, const DateTime& now);
// "9:05 AM": 12-hour clock, no leading zero, midnight and noon as 12.
QString formatTime(const DateTime& value);
// "12×450" (no decimals) when the quantity is above 0; empty otherwise.
QString quantityText(const ActivityItem& row);
}  // namespace RecentActivity
