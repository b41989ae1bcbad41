/*
 * Checks how a filter key and a given day become a date range, and which moments that range
 * accepts. The parameterised test runs the known keys against expected local midnights. The others
 * cover keys that give no range, the exact edges of a range, and periods that cross a
 * daylight-saving change. Ranges are half-open: the end is the midnight after the last day, so
 * neighbouring periods share a boundary.
 */
#include "domain/periods/filter_range.h"

#include "common/local_time_zone.h"

#include <gtest/gtest.h>

namespace {

struct RangeCase {
  const char* name;
  const char* key;
  // Passed in rather than read from the clock, so the cases give the same result whenever they
  // run.
  QDate today;
  QDate start;
  // The first day outside the range. The "this" periods stop after today, not at the period's end:
  // this week, seen on Monday the 16th, ends on the 17th.
  QDate end;
};

// Adds nothing of its own; TEST_P needs a fixture type that carries the parameter.
class FilterRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FilterRangeTest, RunsFromTheStartDayToTheEndDay) {
  const RangeCase& c = GetParam();
  const std::optional<DateRange> range = dateRangeForFilter(QString::fromLatin1(c.key), c.today);
  // Stops here when no range came back, because the lines below dereference it.
  ASSERT_TRUE(range.has_value()) << c.name;
  EXPECT_EQ(range->start, localMidnight(c.start))
      << c.name << " start " << range->start.toIso8601String().toStdString();
  EXPECT_EQ(range->end, localMidnight(c.end)) << c.name << " end " << range->end.toIso8601String().toStdString();
}

// 2026-03-16 is a Monday, 2026-03-22 a Sunday.
INSTANTIATE_TEST_SUITE_P(
    Keys, FilterRangeTest,
    ::testing::Values(RangeCase{"today", "today", QDate(2026, 3, 18), QDate(2026, 3, 18), QDate(2026, 3, 19)},
                      RangeCase{"this week on a Monday starts today", "this_week", QDate(2026, 3, 16),
                                QDate(2026, 3, 16), QDate(2026, 3, 17)},
                      RangeCase{"this week on a Sunday starts six days back", "this_week", QDate(2026, 3, 22),
                                QDate(2026, 3, 16), QDate(2026, 3, 23)},
                      RangeCase{"last week ends on this week's Monday", "last_week", QDate(2026, 3, 22),
                                QDate(2026, 3, 9), QDate(2026, 3, 16)},
                      RangeCase{"this month", "this_month", QDate(2026, 3, 31), QDate(2026, 3, 1), QDate(2026, 4, 1)},
                      RangeCase{"last month in January is December of the year before", "last_month", QDate(2026, 1, 1),
                                QDate(2025, 12, 1), QDate(2026, 1, 1)},
                      RangeCase{"last month after a leap February", "last_month", QDate(2024, 3, 31), QDate(2024, 2, 1),
                                QDate(2024, 3, 1)},
                      RangeCase{"this year", "this_year", QDate(2026, 12, 31), QDate(2026, 1, 1), QDate(2027, 1, 1)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Keys match exactly, so "Today" is not "today". A key that is not known gives no range, and a
// missing range accepts any date, shown here with one from 1990.
TEST(FilterRange, OtherKeysSelectEveryDate) {
  for (const char* key : {"all_time", "", "Today", "yesterday"})
    EXPECT_FALSE(dateRangeForFilter(QString::fromLatin1(key), QDate(2026, 3, 18)).has_value()) << key;
  EXPECT_TRUE(isDateInRange(DateTime::local(1990, 1, 1), std::nullopt));
}

// The slack stays below one full second: 500 ms before the start is inside, 1 s before it is
// outside.
TEST(FilterRange, TheStartCountsWithASecondOfSlackAndTheEndDoesNot) {
  // Dereferenced unchecked, which is allowed because "today" is a known key.
  const DateRange range = *dateRangeForFilter(QStringLiteral("today"), QDate(2026, 3, 18));
  struct Case {
    const char* name;
    DateTime value;
    bool inside;
  } cases[] = {
      {"exactly the start", range.start, true},
      {"half a second before the start", range.start.addMilliseconds(-500), true},
      {"one second before the start", range.start.addSeconds(-1), false},
      {"the last microsecond of the day", range.end.addMicroseconds(-1), true},
      {"exactly the end", range.end, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isDateInRange(c.value, range), c.inside) << c.name;
}

// Periods are counted in calendar days: on the days around a daylight-saving change a period
// still starts and ends at local midnight.
TEST(FilterRange, DaylightSavingChangesMoveNoBoundary) {
  // Has to stand before the table, whose local times are meant as London times.
  const LocalTimeZone london("Europe/London");  // clocks go forward on 2026-03-29 and back on 2026-10-25
  struct Case {
    const char* key;
    QDate today;
    DateTime start;
    DateTime end;
  } cases[] = {
      {"today", QDate(2026, 3, 29), DateTime::local(2026, 3, 29), DateTime::local(2026, 3, 30)},
      {"last_week", QDate(2026, 3, 30), DateTime::local(2026, 3, 23), DateTime::local(2026, 3, 30)},
      {"this_week", QDate(2026, 10, 25), DateTime::local(2026, 10, 19), DateTime::local(2026, 10, 26)},
      {"last_month", QDate(2026, 4, 2), DateTime::local(2026, 3, 1), DateTime::local(2026, 4, 1)},
  };
  for (const Case& c : cases) {
    const DateRange range = *dateRangeForFilter(QString::fromLatin1(c.key), c.today);
    // Stepping in blocks of 24 hours would fail here: seven of them from midnight on 2026-10-19
    // end at 23:00 on the 25th, as that week has 169 hours.
    EXPECT_EQ(range.start, c.start) << c.key;
    EXPECT_EQ(range.end, c.end) << c.key;
    // Looks at the clock time itself, apart from the comparison with the table.
    EXPECT_EQ(range.start.hour(), 0) << c.key;
    EXPECT_EQ(range.end.hour(), 0) << c.key;
  }
  // 23 hours of elapsed time on the short day.
  const DateRange shortDay = *dateRangeForFilter(QStringLiteral("today"), QDate(2026, 3, 29));
  // The 64-bit type is needed: 23 hours are 82,800,000,000 microseconds, too many for a 32-bit
  // int.
  EXPECT_EQ(shortDay.end.microsecondsSince(shortDay.start), std::int64_t(23) * 3600 * 1000000);
}

}  // namespace
