/*
 * Pins down how single values are written into a backend row and read out of it. Writing is
 * checked against exact text; reading goes through RowReader over one shared object, kRow, which
 * one test reads successfully and the other makes fail. Together they draw the line a decoder
 * relies on: an absent or null optional value gives a fallback, while a value of the wrong JSON
 * type throws RowDecodeError.
 */
#include "sync/row_values.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Three decimals are written when the microsecond part is zero, six otherwise: 120 ms and 5 µs
// give .120005.
TEST(RowValues, WritesInstantsAsUtcTextWithMilliseconds) {
  // Counting from the epoch makes the local case below the same instant in whatever time zone the
  // test runs.
  const std::int64_t at = DateTime::utc(2024, 3, 5, 9, 7, 0).microsecondsSinceEpoch();
  const struct {
    DateTime value;
    const char* text;
  } cases[] = {
      {DateTime::utc(2024, 3, 5, 9, 7, 0), "2024-03-05T09:07:00.000Z"},
      {DateTime::utc(2024, 3, 5, 9, 7, 0, 120), "2024-03-05T09:07:00.120Z"},
      {DateTime::utc(2024, 3, 5, 9, 7, 0, 120, 5), "2024-03-05T09:07:00.120005Z"},
      {DateTime::utc(2024, 3, 5, 9, 7, 0, 0, 1), "2024-03-05T09:07:00.000001Z"},
      // A local value is written as the same instant in UTC.
      {DateTime::fromMicrosecondsSinceEpoch(at, false), "2024-03-05T09:07:00.000Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(instantValue(c.value).toString(), QString(c.text)) << c.text;
  EXPECT_TRUE(optionalInstantValue(std::nullopt).isNull());
  EXPECT_TRUE(optionalTextValue(std::nullopt).isNull());
  // Reading a JSON null as text also gives an empty string, so the isString check on the next line
  // is what tells the two apart.
  EXPECT_EQ(optionalTextValue(QString()).toString(), QString());
  EXPECT_TRUE(optionalTextValue(QString()).isString());
}

// The key "missing" must stay out of this object, since the tests use it for the absent case.
const QJsonObject kRow = QJsonDocument::fromJson(R"({
  "name": "Tea", "empty": "", "nothing": null, "digits": "12",
  "price": 12.5, "whole": 3, "status": 2.0, "negative": -2.7, "huge": 1e300,
  "saved": true, "flag_text": "true", "flag_number": 1,
  "at": "2024-03-05T09:07:00.123456Z", "at_offset": "2024-03-05 14:07:00+05:00", "at_local": "2024-03-05",
  "at_bad": "yesterday", "at_number": 5,
  "lines": [{"a": 1}, {"b": 2}], "mixed": [{"a": 1}, 2], "not_list": {"a": 1}
})")
                             .object();

TEST(RowValues, ReadsEachKindStrictly) {
  const RowReader row(kRow, "items");
  EXPECT_EQ(row.requiredText("name"), "Tea");
  EXPECT_EQ(row.requiredText("empty"), "");
  EXPECT_EQ(row.optionalText("nothing"), std::nullopt);
  EXPECT_EQ(row.optionalText("missing"), std::nullopt);
  EXPECT_EQ(row.textOr("missing", "x"), "x");

  EXPECT_EQ(row.requiredNumber("price"), 12.5);
  EXPECT_EQ(row.requiredNumber("whole"), 3.0);
  EXPECT_EQ(row.numberOr("nothing", 0), 0.0);
  EXPECT_EQ(row.counter("status"), 2);
  // The fraction is cut off toward zero: -2.7 gives -2, where rounding down would give -3.
  EXPECT_EQ(row.counter("negative"), -2);
  EXPECT_EQ(row.counter("missing"), 0);

  EXPECT_TRUE(row.flag("saved"));
  EXPECT_FALSE(row.flag("missing"));
  EXPECT_TRUE(row.flag("nothing", true));

  const DateTime fallback = businessDefaultInstant();
  EXPECT_EQ(row.instant("at", fallback), DateTime::utc(2024, 3, 5, 9, 7, 0, 123, 456));
  // 14:07 at +05:00 is 09:07 UTC, and a space may stand in place of the T.
  EXPECT_EQ(row.instant("at_offset", fallback), DateTime::utc(2024, 3, 5, 9, 7, 0));
  EXPECT_EQ(row.instant("at_local", fallback), DateTime::local(2024, 3, 5));
  // Text that is no date takes the fallback instead of throwing; a number in the same place is
  // refused in the next test.
  EXPECT_EQ(row.instant("at_bad", fallback), fallback);
  EXPECT_EQ(row.instant("missing", fallback), fallback);
  EXPECT_EQ(fallback, DateTime::local(2020, 1, 1));
  EXPECT_EQ(row.optionalInstant("nothing"), std::nullopt);
  EXPECT_EQ(row.optionalInstant("at_bad"), std::nullopt);
  EXPECT_EQ(row.optionalInstant("at_bad", fallback), std::optional<DateTime>(fallback));

  EXPECT_EQ(row.objectList("lines").size(), 2);
  EXPECT_TRUE(row.objectList("missing").isEmpty());
}

TEST(RowValues, RefusesMissingRequiredAndWrongTypes) {
  const RowReader row(kRow, "items");
  // Each call is wrapped in a function so that it runs inside EXPECT_THROW and not while the table
  // is built.
  const std::pair<const char*, std::function<void()>> failures[] = {
      {"required text missing", [&] { row.requiredText("missing"); }},
      {"required text null", [&] { row.requiredText("nothing"); }},
      {"number as text", [&] { row.optionalText("price"); }},
      {"digits as amount", [&] { row.requiredNumber("digits"); }},
      {"digits as optional amount", [&] { row.numberOr("digits", 0); }},
      {"required amount missing", [&] { row.requiredNumber("missing"); }},
      {"text as counter", [&] { row.counter("digits"); }},
      {"counter out of range", [&] { row.counter("huge"); }},
      {"text as flag", [&] { row.flag("flag_text"); }},
      {"number as flag", [&] { row.flag("flag_number"); }},
      {"number as instant", [&] { row.instant("at_number", businessDefaultInstant()); }},
      {"number as optional instant", [&] { row.optionalInstant("at_number"); }},
      {"non-object element", [&] { row.objectList("mixed"); }},
      {"object as list", [&] { row.objectList("not_list"); }},
  };
  // The huge case, 1e300, fits no integer type, so counter has to refuse it before converting.
  for (const auto& [name, read] : failures) EXPECT_THROW(read(), RowDecodeError) << name;
}

}  // namespace
