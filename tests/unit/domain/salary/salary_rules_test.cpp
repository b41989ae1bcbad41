/*
 * Checks the salary formula, the month lengths it divides by, and the comparisons that absorb its
 * rounding. A salary is the monthly amount divided by the days of that month, times the present
 * days plus half of the half days. The last test feeds a computed salary into the comparisons.
 */
#include "records/salary_rules.h"

#include <gtest/gtest.h>

namespace {

struct SalaryCase {
  const char* name;
  int64_t year;
  int64_t month;
  double monthlySalary;
  int64_t present;
  int64_t half;
  // For 30000 in April with 10 present and 5 half days: 30000 / 30 = 1000 a day, times 12.5, is
  // 12500.
  double expected;
};

class SalaryRuleTest : public ::testing::TestWithParam<SalaryCase> {};

TEST_P(SalaryRuleTest, EarnsTheDaySalaryTimesThePayDays) {
  const SalaryCase& c = GetParam();
  // Compares exactly, with no tolerance, so it also fixes the order of the arithmetic: 30000 / 28
  // * 28 must give 29999.999999999996.
  EXPECT_EQ(calculateSalary(c.year, c.month, c.monthlySalary, c.present, c.half), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SalaryRuleTest,
    ::testing::Values(SalaryCase{"full 31-day month", 2026, 1, 31000, 31, 0, 31000},
                      SalaryCase{"present and half days", 2026, 1, 31000, 20, 2, 21000},
                      SalaryCase{"half days only", 2026, 3, 31000, 0, 4, 2000},
                      SalaryCase{"nothing counted (absent and leave earn nothing)", 2026, 3, 31000, 0, 0, 0},
                      SalaryCase{"leap February divides by 29", 2024, 2, 29000, 1, 0, 1000},
                      SalaryCase{"common February divides by 28", 2025, 2, 28000, 1, 0, 1000},
                      SalaryCase{"century year is not leap", 1900, 2, 28000, 28, 0, 28000},
                      SalaryCase{"400th year is leap", 2000, 2, 29000, 29, 0, 29000},
                      SalaryCase{"day salary divided out first, no rounding", 2026, 2, 30000, 28, 0,
                                 29999.999999999996},
                      SalaryCase{"12.5 pay days of a 30-day month", 2026, 4, 30000, 10, 5, 12500},
                      SalaryCase{"zero salary", 2026, 5, 0, 20, 0, 0},
                      SalaryCase{"month outside the calendar earns nothing", 2026, 13, 30000, 20, 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SalaryRule, MonthLengths) {
  const int expected[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(daysInMonth(2026, m), expected[m - 1]) << m;
  EXPECT_EQ(daysInMonth(2024, 2), 29);
  // A month outside 1 to 12 has length 0 instead of failing.
  EXPECT_EQ(daysInMonth(2026, 0), 0);
}

TEST(SalaryRule, AmountsCompareWithinHalfACent) {
  const double earned = calculateSalary(2026, 2, 30000, 28, 0);
  // Guards the premise: if the result were exactly 30000, the next checks would say nothing about
  // rounding.
  ASSERT_LT(earned, 30000.0);
  EXPECT_TRUE(salaryCovers(30000, earned));
  EXPECT_FALSE(salaryExceeds(30000, earned));
  EXPECT_TRUE(salaryCovers(earned, 30000));  // a computed amount a hair below still covers
  // One whole cent short is more than the tolerance allows.
  EXPECT_FALSE(salaryCovers(29999.99, 30000));
  EXPECT_TRUE(salaryExceeds(30000.01, 30000));
}

}  // namespace
