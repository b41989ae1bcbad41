/*
 * Pins down how DateTime holds, compares, steps, parses and prints instants, how Clock replaces
 * the current time, and which texts the error types give. An instant is a count of microseconds
 * since the epoch together with a UTC or local form; comparisons use the count alone, so tests of
 * the form ask isUtc or look at the printed text. Counts beyond the range are expected to stop at
 * its ends, while text with an impossible date or a year out of bounds is expected to give no
 * value. The fixed time set through Clock outlasts the call that sets it, so the test using it
 * must reset it.
 */
#include "base/date_time.h"
#include "base/errors.h"

#include <gtest/gtest.h>
#include <optional>
#include <cmath>
#include <limits>

namespace {

TEST(DateTimeTest, MicrosecondInstantsCompareAcrossForms) {
  const DateTime utc = DateTime::utc(2024, 3, 5, 9, 7, 0, 0, 1);
  EXPECT_EQ(utc.toLocal(), utc);
  EXPECT_FALSE(utc.toLocal().isUtc());
  EXPECT_LT(utc, utc.addMicroseconds(1));
  EXPECT_EQ(utc.microsecond(), 1);
  // Rounding goes down, not towards zero: -1 µs lies in millisecond -1, at microsecond 999 of it,
  // since -1000 + 999 = -1.
  EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(-1).millisecondsSinceEpoch(), -1);
  EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(-1, true).microsecond(), 999);
  EXPECT_EQ(DateTime().microsecondsSinceEpoch(), 0);
}

// An instant and its form share one word: negative instants keep their form and order, and an
// instant too far out to be held (a damaged stored value) becomes the farthest one, never wraps.
TEST(DateTimeTest, FarInstantsKeepTheirFormAndOrder) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const DateTime early = DateTime::fromMicrosecondsSinceEpoch(-5, true);
  EXPECT_TRUE(early.isUtc());
  EXPECT_EQ(early.microsecondsSinceEpoch(), -5);
  // The forms differ on purpose here and in the next line: only the count may decide order and
  // equality.
  EXPECT_LT(early, DateTime::fromMicrosecondsSinceEpoch(-4, false));
  EXPECT_EQ(early, DateTime::fromMicrosecondsSinceEpoch(-5, false));

  const DateTime latest = DateTime::fromMicrosecondsSinceEpoch(max, true);
  const DateTime earliest = DateTime::fromMicrosecondsSinceEpoch(min);
  // The form takes one bit of the 64, so the count has 63: the limits are 2^62 - 1 and -2^62,
  // which are max >> 1 and min >> 1.
  EXPECT_EQ(latest.microsecondsSinceEpoch(), max >> 1);
  EXPECT_TRUE(latest.isUtc());
  EXPECT_EQ(earliest.microsecondsSinceEpoch(), min >> 1);
  EXPECT_FALSE(earliest.isUtc());
  EXPECT_LT(earliest, latest);
  // The plain sum would overflow 64 bits, so the step has to be checked before or while it is
  // added.
  EXPECT_EQ(latest.addMicroseconds(max), latest);
  EXPECT_EQ(earliest.addSeconds(-1), earliest);
  // Scaling max / 10 milliseconds to microseconds multiplies by 1000 and would overflow before any
  // range check on the result.
  EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(max / 10).microsecondsSinceEpoch(), max >> 1);
  // One below the limit plus one lands exactly on it, so clamping must not set in early.
  const DateTime nearLimit = DateTime::fromMicrosecondsSinceEpoch((max >> 1) - 1);
  EXPECT_EQ(nearLimit.addMicroseconds(1).microsecondsSinceEpoch(), max >> 1);
}

// Calendar fields and steps that reach beyond the instants held give the farthest one, never a
// wrapped count (a year 300000 once came out as year -144170).
TEST(DateTimeTest, FarFieldsAndStepsSaturate) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const DateTime latest = DateTime::fromMicrosecondsSinceEpoch(max, true);
  const DateTime earliest = DateTime::fromMicrosecondsSinceEpoch(min, true);
  // 2^62 µs is about 146,000 years, so the range ends near the year 148,000. 150000 is just past
  // that, 300000 also overflows a 64-bit microsecond count, and 2000000000 overflows even a count
  // of milliseconds.
  for (const int year : {150000, 300000, 2000000000}) {
    SCOPED_TRACE(year);
    EXPECT_EQ(DateTime::utc(year, 1, 1), latest);
    EXPECT_EQ(DateTime::local(year, 12, 31, 23, 59, 59, 999, 999), latest);
    EXPECT_EQ(DateTime::utc(-year, 1, 1), earliest);
  }
  // A year still inside the range must come through exact, so the limit cannot simply be set
  // lower.
  EXPECT_EQ(DateTime::utc(140000, 1, 1).year(), 140000);
  const DateTime today = DateTime::utc(2026, 3, 15);
  EXPECT_EQ(today.addSeconds(max), latest);
  EXPECT_EQ(today.addSeconds(min / 2), earliest);
  EXPECT_EQ(today.addMilliseconds(max / 100), latest);
  EXPECT_EQ(today.addMilliseconds(min), earliest);
  // max / 500 ms is a valid QDateTime, but in microseconds it is about twice max, so the
  // conversion must clamp too.
  EXPECT_EQ(DateTime::fromQDateTime(QDateTime::fromMSecsSinceEpoch(max / 500, Qt::UTC)), latest);
}

TEST(DateTimeTest, IsoTextForms) {
  EXPECT_EQ(DateTime::utc(2024, 3, 5, 9, 7).toIso8601String(), "2024-03-05T09:07:00.000Z");
  // 20 ms and 5 µs print as .020005: six decimals when there are microseconds, three otherwise.
  EXPECT_EQ(DateTime::utc(2024, 3, 5, 9, 7, 1, 20, 5).toIso8601String(), "2024-03-05T09:07:01.020005Z");
  EXPECT_EQ(DateTime::local(2024, 3, 5, 9, 7).toIso8601String(), "2024-03-05T09:07:00.000");
  // Compared with the converted value instead of a fixed text, because the result depends on the
  // time zone of the machine.
  EXPECT_EQ(DateTime::local(2024, 3, 5, 9, 7).toUtcIso8601String(),
            DateTime::local(2024, 3, 5, 9, 7).toUtc().toIso8601String());

  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // Offsets are subtracted to reach UTC: 09:07 at +05:30 is 03:37, and at -0100 it is 10:07.
  // Digits past the microsecond are cut, not rounded, so .123456789 gives 123 ms and 456 µs. Text
  // without an offset is local time, and February 30 is refused, not rolled over into March.
  const Case cases[] = {
      {"2024-03-05T09:07:00.000Z", DateTime::utc(2024, 3, 5, 9, 7)},
      {"2024-03-05 09:07:00.123456789+00:00", DateTime::utc(2024, 3, 5, 9, 7, 0, 123, 456)},
      {"2024-03-05T09:07:00+05:30", DateTime::utc(2024, 3, 5, 3, 37)},
      {"2024-03-05T09:07:00-0100", DateTime::utc(2024, 3, 5, 10, 7)},
      {"2024-03-05T09:07", DateTime::local(2024, 3, 5, 9, 7)},
      {"2024-03-05", DateTime::local(2024, 3, 5)},
      {"2024-02-30", std::nullopt},
      {"2024-03-05T25:00:00Z", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = DateTime::tryParse(QString::fromUtf8(c.text));
    // Must be an ASSERT: it leaves the test on a mismatch, so the expected value below is never
    // read when empty.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->microsecondsSinceEpoch(), c.expected->microsecondsSinceEpoch());
    }
  }
  // The table compares counts only, so the form that parsing chooses is checked here.
  EXPECT_TRUE(DateTime::tryParse("2024-03-05T09:07:00Z")->isUtc());
  EXPECT_FALSE(DateTime::tryParse("2024-03-05T09:07:00")->isUtc());
}

TEST(DateTimeTest, YearsOutsideOneToNineThousandNineHundredNinetyNineAreRefused) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // The bound applies to the year's value, not to how it is written: +002024 is accepted as 2024
  // while +010000 is refused. It belongs to parsing; DateTime::utc itself takes years such as
  // 140000.
  const Case cases[] = {
      {"+300000-01-01", std::nullopt},
      {"+999999-12-31T23:59:59Z", std::nullopt},
      {"-300000-01-01", std::nullopt},
      {"-000001-01-01", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"10000-01-01", std::nullopt},
      {"+010000-01-01T00:00:00Z", std::nullopt},
      {"0001-01-01", DateTime::local(1, 1, 1)},
      {"+002024-03-05", DateTime::local(2024, 3, 5)},
      {"9999-12-31T23:59:59.999999Z", DateTime::utc(9999, 12, 31, 23, 59, 59, 999, 999)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = DateTime::tryParse(QString::fromUtf8(c.text));
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->microsecondsSinceEpoch(), c.expected->microsecondsSinceEpoch());
    }
  }
}

// Years count as ISO 8601 counts them: year 0 is the year before year 1, never the epoch (a date
// made in the year 0 once came out as 1970-01-01, and a sale so dated was stored with it).
TEST(DateTimeTest, TheYearZeroIsTheYearBeforeTheYearOne) {
  // Year 0 prints with four digits, year -1 with a sign and six. These texts are checked in the
  // printing direction only, since tryParse refuses such years.
  const struct {
    DateTime value;
    int year;
    const char* text;
  } cases[] = {
      {DateTime::utc(0, 6, 1), 0, "0000-06-01T00:00:00.000Z"},
      {DateTime::utc(0, 12, 31, 23, 59, 59, 999, 999), 0, "0000-12-31T23:59:59.999999Z"},
      {DateTime::utc(-1, 1, 1), -1, "-000001-01-01T00:00:00.000Z"},
      {DateTime::utc(1, 1, 1), 1, "0001-01-01T00:00:00.000Z"},
      {DateTime::utc(2026, 3, 15), 2026, "2026-03-15T00:00:00.000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.year(), c.year);
    EXPECT_EQ(c.value.toIso8601String(), QString::fromLatin1(c.text));
  }
  EXPECT_LT(DateTime::utc(0, 12, 31, 23, 59, 59, 999, 999), DateTime::utc(1, 1, 1));
  // The last microsecond of year 0 plus one is the first of year 1, so no gap or overlap lies
  // between them.
  EXPECT_EQ(DateTime::utc(0, 12, 31, 23, 59, 59, 999, 999).addMicroseconds(1), DateTime::utc(1, 1, 1));
  EXPECT_LT(DateTime::utc(-1, 12, 31), DateTime::utc(0, 1, 1));
  EXPECT_LT(DateTime::local(0, 6, 1), DateTime::local(1, 1, 1));
  EXPECT_EQ(DateTime::local(0, 6, 1).year(), 0);
  EXPECT_NE(DateTime::local(0, 1, 1), DateTime::epoch());
}

TEST(DateTimeTest, ClockCanBeFixedAndReset) {
  const DateTime fixed = DateTime::utc(2030, 1, 1, 0, 0, 0, 0, 7);
  Clock::setFixed(fixed);
  // The fixed value was given in UTC, yet now() hands it back in local form; they are equal
  // because the form does not count.
  EXPECT_EQ(DateTime::now(), fixed);
  EXPECT_FALSE(DateTime::now().isUtc());
  // Without this, later tests in the same process would still see the fixed time.
  Clock::reset();
  EXPECT_GT(DateTime::now(), DateTime::utc(2020, 1, 1));
}

TEST(ErrorsTest, StateErrorTextForm) {
  // message() keeps the bare text for callers, while toString() and what() put the kind of error
  // in front.
  const StateError error(QStringLiteral("LocalStorageService: no user bound"));
  EXPECT_EQ(error.message(), "LocalStorageService: no user bound");
  EXPECT_EQ(error.toString(), "Bad state: LocalStorageService: no user bound");
  EXPECT_STREQ(error.what(), "Bad state: LocalStorageService: no user bound");
  EXPECT_EQ(errorText(AppError(QStringLiteral("Authentication required."))), "Authentication required.");
}

TEST(ErrorsTest, EveryErrorIsCaughtAsAnAppErrorWithItsOwnTextForm) {
  // Catches by reference to the base, so what() has to give the derived type's text. Both texts
  // are copied into QStrings before the exception goes.
  const auto text = [](auto&& throwIt) {
    try {
      throwIt();
    } catch (const AppError& e) {
      return std::make_pair(e.message(), QString::fromUtf8(e.what()));
    }
    // Reached when nothing was thrown; the empty pair then matches none of the expected texts.
    return std::make_pair(QString(), QString());
  };
  using Texts = std::pair<QString, QString>;
  EXPECT_EQ(text([] { throw ArgumentError(QStringLiteral("no key")); }),
            Texts(QStringLiteral("no key"), QStringLiteral("Invalid argument(s): no key")));
  EXPECT_EQ(text([] { throw StateError(QStringLiteral("closed")); }),
            Texts(QStringLiteral("closed"), QStringLiteral("Bad state: closed")));
  // A StoreError has no prefix, so both texts are the same, and the number passed with it shows up
  // in neither.
  EXPECT_EQ(text([] { throw StoreError(QStringLiteral("Local database error (step): disk I/O error"), 10); }),
            Texts(QStringLiteral("Local database error (step): disk I/O error"),
                  QStringLiteral("Local database error (step): disk I/O error")));
}

}  // namespace
