/*
 * Turns a filter key into two local midnights and tests date-times against them. The date
 * arithmetic runs on whole calendar days, and only the finished bounds become date-times. The
 * overload without a day passes in the current local day, and the optional range test hands a
 * present range to the plain one.
 */
#include "domain/periods/filter_range.h"

DateTime localMidnight(const QDate& day) { return DateTime::local(day.year(), day.month(), day.day()); }

QDate localDay(const DateTime& value) { return value.toLocal().date(); }

std::optional<DateRange> dateRangeForFilter(const QString& filterKey, const QDate& today) {
  const QDate tomorrow = today.addDays(1);
  // dayOfWeek runs from 1 (Monday) to 7 (Sunday): a Wednesday adds 1 - 3 = -2 days, a Monday adds
  // 0.
  const QDate monday = today.addDays(1 - today.dayOfWeek());
  const QDate firstOfMonth(today.year(), today.month(), 1);
  auto range = [](const QDate& first, const QDate& end) { return DateRange{localMidnight(first), localMidnight(end)}; };
  if (filterKey == QLatin1String("today")) return range(today, tomorrow);
  if (filterKey == QLatin1String("this_week")) return range(monday, tomorrow);
  if (filterKey == QLatin1String("last_week")) return range(monday.addDays(-7), monday);
  if (filterKey == QLatin1String("this_month")) return range(firstOfMonth, tomorrow);
  // Stepping back from the 1st crosses the year cleanly: 1 January gives 1 December.
  if (filterKey == QLatin1String("last_month")) return range(firstOfMonth.addMonths(-1), firstOfMonth);
  if (filterKey == QLatin1String("this_year")) return range(QDate(today.year(), 1, 1), tomorrow);
  return std::nullopt;
}

std::optional<DateRange> dateRangeForFilter(const QString& filterKey) {
  return dateRangeForFilter(filterKey, localDay(DateTime::now()));
}

bool isDateInRange(const DateTime& value, const DateRange& range) {
  return value.isAfter(range.start.addSeconds(-1)) && value.isBefore(range.end);
}

bool isDateInRange(const DateTime& value, const std::optional<DateRange>& range) {
  return !range || isDateInRange(value, *range);
}
