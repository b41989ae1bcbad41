#include "base/number_text.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

TEST(NumberTextTest, ShortestRoundTripWithOneDecimalForWholeNumbers) {
  const std::pair<double, const char*> cases[] = {
      {5, "5.0"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {110.00000000000001, "110.00000000000001"},
      {-7.25, "-7.25"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e+21"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << text;

  const std::pair<double, const char*> fixed[] = {{8, "8.00"},     {0.125, "0.13"}, {1.005, "1.00"},   {9.995, "9.99"},
                                                  {-2.5, "-2.50"}, {0.999, "1.00"}, {99.996, "100.00"}};
  for (const auto& [value, text] : fixed) EXPECT_EQ(numberTextFixed2(value), text) << text;
}

TEST(NumberTextTest, TypedNumbersReadAsTheCLocaleReadsThem) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12", 12},          {" 7.25 ", 7.25},   {"-3.5", -3.5},     {"0.1", 0.1},      {"0", 0},
      {"+4", 4},           {"1e3", 1000},      {"007", 7},         {".5", 0.5},       {"-0.75", -0.75},
      {"", std::nullopt},  {"-", std::nullopt}, {"1.2.3", std::nullopt}, {"5-", std::nullopt},
      {"1,5", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseTypedNumber(QString::fromUtf8(text)), expected) << text;

  // Exactly the double the C locale reads, to the last bit, for long and awkward decimals too.
  for (const char* text : {"0.30000000000000004", "110.00000000000001", "123456789012345678901234567890",
                           "9007199254740993", "2.2250738585072014", "-0", "99.995", "1.0000000000000002"}) {
    bool ok = false;
    const double locale = QLocale::c().toDouble(QString::fromLatin1(text), &ok);
    ASSERT_TRUE(ok) << text;
    const std::optional<double> read = parseTypedNumber(QString::fromLatin1(text));
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(std::memcmp(&*read, &locale, sizeof locale), 0) << text;
  }
}

// The fixed forms, on both sides of every boundary of the short way of writing them (up to three
// decimals, magnitudes below 2^53) and past them: the exact binary value decides the rounding, a
// tie goes away from zero, and the sign stays on a value that rounds to zero.
TEST(NumberTextTest, FixedDecimalsRoundTheExactValueHalfAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0, 2, "0.00"},
      {-0.0, 2, "-0.00"},
      {-0.001, 2, "-0.00"},
      {5e-324, 2, "0.00"},
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {std::nextafter(0.125, 0.0), 2, "0.12"},
      {std::nextafter(0.125, 1.0), 2, "0.13"},
      {0.375, 2, "0.38"},
      {0.005, 2, "0.01"},
      {1.005, 2, "1.00"},
      {2.675, 2, "2.67"},
      {9.995, 2, "9.99"},
      {99.996, 2, "100.00"},
      {-1234.5678, 2, "-1234.57"},
      {123456789.125, 2, "123456789.13"},
      {4503599627370495.5, 2, "4503599627370495.50"},
      {9007199254740991.0, 2, "9007199254740991.00"},
      {9007199254740992.0, 2, "9007199254740992.00"},
      {-1e20, 2, "-100000000000000000000.00"},
      {0.5, 0, "1"},
      {-2.5, 0, "-3"},
      {2.4999999999999996, 0, "2"},
      {2.26, 1, "2.3"},
      {-0.05, 1, "-0.1"},
      {0.0625, 3, "0.063"},
      {1.0005, 3, "1.000"},
      {1.00005, 4, "1.0001"},
      {0.1, 20, "0.10000000000000000555"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
      {-std::numeric_limits<double>::infinity(), 2, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberTextFixed(c.value, c.decimals), c.text) << c.text;

  // Every amount of whole cents (and tenths, and thousandths) reads as its own digits.
  for (int decimals = 1; decimals <= 3; ++decimals) {
    const int scale = decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
    for (int units = -30000; units <= 30000; ++units) {
      const QString expected = QStringLiteral("%1%2.%3")
                                   .arg(units < 0 ? QStringLiteral("-") : QString())
                                   .arg(std::abs(units) / scale)
                                   .arg(std::abs(units) % scale, decimals, 10, QLatin1Char('0'));
      ASSERT_EQ(numberTextFixed(double(units) / scale, decimals), expected) << units;
    }
  }
}

// The memo answers each value as the functions do, to the bit: values that print alike or
// compare equal (0 and -0, 0.3 and 0.1 + 0.2) keep their own texts, whichever form comes first.
TEST(NumberTextTest, TheMemoWritesEachValueAsTheFunctionsDo) {
  const double values[] = {0,    -0.0, 0.3,    0.1 + 0.2, 1.005, 0.125, 5,
                           -7.25, 1e21, 1.5e-7, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 9007199254740993.0};
  NumberTextMemo memo;
  for (int pass = 0; pass < 2; ++pass) {
    for (const double value : values) {
      if (pass == 0) {
        EXPECT_EQ(memo.fixed2(value), numberTextFixed2(value)) << value;
      }
      EXPECT_EQ(memo.text(value), numberText(value)) << value;
      EXPECT_EQ(memo.fixed2(value), numberTextFixed2(value)) << value;
    }
  }
}

}  // namespace
