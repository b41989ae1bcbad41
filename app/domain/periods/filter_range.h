#pragma once

#include "base/date_time.h"

#include <QDate>
#include <QString>
#include <optional>

// The period a filter key of the home overview selects, as local date-times: from `start`
// (inclusive, with a slack of one second) to `end` (exclusive). Days are calendar days, so a
// daylight-saving change neither shortens nor lengthens a period.
struct DateRange {
  DateTime start{};
  DateTime end{};
};

// The range of a filter key on the local calendar day `today`: "today", "this_week" (from this
// week's Monday), "last_week", "this_month", "last_month", "this_year"; the periods that include
// today end at the start of tomorrow. Any other key ("all_time") selects every date: none.
std::optional<DateRange> dateRangeForFilter(const QString& filterKey, const QDate& today);
// The same for the current local day.
std::optional<DateRange> dateRangeForFilter(const QString& filterKey);

// Later than one second before the start and earlier than the end: a day-start date counts on
// the start day and not on the end day.
bool isDateInRange(const DateTime& value, const DateRange& range);
// Every date lies in no range at all.
bool isDateInRange(const DateTime& value, const std::optional<DateRange>& range);

// 00:00 local time of a calendar day.
DateTime localMidnight(const QDate& day);
// The local calendar day of a date-time.
QDate localDay(const DateTime& value);
