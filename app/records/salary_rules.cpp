/*
 * Works out a month's pay from attendance and compares paid amounts with due ones. The month's
 * length is found first, since the pay divides by it and treats 0 as no such month.
 */
#include "records/salary_rules.h"

int daysInMonth(int64_t year, int64_t month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2: {
      // 1900 is no leap year, 2000 is.
      const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      return leap ? 29 : 28;
    }
    default:
      return 0;
  }
}

double calculateSalary(int64_t year, int64_t month, double monthlySalary, int64_t presentDays, int64_t halfDays) {
  const int days = daysInMonth(year, month);
  if (days == 0) return 0.0;
  // 20 present and 3 half days make 21.5 pay days; 30000 over a 30-day month then earns 21500.
  const double payDays = static_cast<double>(presentDays) + 0.5 * static_cast<double>(halfDays);
  const double daySalary = monthlySalary / days;
  return daySalary * payDays;
}

bool salaryCovers(double paid, double due) { return paid >= due - kSalaryTolerance; }

bool salaryExceeds(double paid, double due) { return paid > due + kSalaryTolerance; }
