#pragma once

#include <cstdint>

// The number of days of a calendar month (28 to 31, February by the Gregorian leap-year
// rule); 0 for a month outside 1 to 12.
int daysInMonth(int64_t year, int64_t month);

// The salary earned in one calendar month: the salary of one day (the monthly salary divided
// by the month's length) times the pay days, a half day counting as half a day. Absent and
// leave days earn nothing. Nothing is rounded, so 30000 over a full 28-day month gives
// 29999.999999999996; compare amounts with the tolerance below. A month outside 1 to 12 earns 0.
double calculateSalary(int64_t year, int64_t month, double monthlySalary, int64_t presentDays, int64_t halfDays);

// Salary amounts are compared with a tolerance of half a cent, so that an amount computed a few
// units in the last place below the salary still counts as the salary.
inline constexpr double kSalaryTolerance = 0.005;

// True when `paid` covers `due` (paid at least due, within the tolerance).
bool salaryCovers(double paid, double due);

// True when `paid` goes beyond `due` by more than the tolerance.
bool salaryExceeds(double paid, double due);
