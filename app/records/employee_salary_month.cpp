/*
 * Keeps an employee's salary sheet for a month: it counts days, works out the earned salary from
 * them and tracks what has been paid. Control runs one way, from day counts to calculatedSalary to
 * status, so code that changes an earlier value must rerun the later steps, as recalculateSalary()
 * does. The salary formula and the tolerant amount comparisons come from the salary rules and are
 * shared by the payment methods. Year, month and counts may arrive from storage with odd values,
 * so the date and sum helpers guard against them.
 */
#include "records/employee_salary_month.h"

#include "base/ids.h"
#include "records/attendance_record.h"
#include "records/month_names.h"
#include "records/salary_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Indexed by month - 1, so a month must pass isCalendarMonth() before it is used here.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

bool isCalendarMonth(std::int64_t month) { return month >= 1 && month <= 12; }

// A stored year as a calendar's year: one beyond what an instant can hold gives the farthest
// instant either way, as DateTime does.
int calendarYear(std::int64_t year) { return int(std::clamp<std::int64_t>(year, -1000000, 1000000)); }

// a + b, or the nearest 64-bit integer when the sum does not fit (pulled counts may be anything).
std::int64_t saturatedSum(std::int64_t a, std::int64_t b) {
  // The builtin reports overflow instead of running into undefined behaviour, which a plain signed
  // addition would do.
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum can overflow only when both numbers have the same sign, so the sign of b alone tells
  // which end was passed.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

EmployeeSalaryMonth EmployeeSalaryMonth::create(const QString& employeeId, std::int64_t year, std::int64_t month,
                                                double monthlySalary, const QString& ownerUid, SalaryDayCounts counts,
                                                const std::optional<QString>& salaryMonthIdValue) {
  EmployeeSalaryMonth s;
  // A given id is used as it stands, even an empty one.
  s.salaryMonthId = salaryMonthIdValue ? *salaryMonthIdValue : newId();
  s.employeeId = employeeId;
  s.ownerUid = ownerUid;
  s.year = year;
  s.month = month;
  s.totalPresentDays = counts.present;
  s.totalAbsentDays = counts.absent;
  s.totalHalfDays = counts.halfDays;
  s.totalLeaveDays = counts.leave;
  s.monthlySalary = monthlySalary;
  s.status = QStringLiteral("pending");
  s.createdAt = DateTime::now();
  s.updatedAt = DateTime::now();
  // Must come after the counts are set, since it reads them from the sheet. Absent and leave days
  // are not passed on; they affect only the day totals and the percentage.
  s.calculatedSalary = calculateSalary(year, month, monthlySalary, s.totalPresentDays, s.totalHalfDays);
  return s;
}

std::int64_t EmployeeSalaryMonth::totalWorkingDays() const { return saturatedSum(totalPresentDays, totalHalfDays); }

std::int64_t EmployeeSalaryMonth::totalDaysInMonth() const {
  return saturatedSum(saturatedSum(totalWorkingDays(), totalAbsentDays), totalLeaveDays);
}

double EmployeeSalaryMonth::attendancePercentage() const {
  const std::int64_t counted = totalDaysInMonth();
  // Without this check a sheet with no counted days would divide 0 by 0 and show not-a-number.
  if (counted == 0) return 0;
  return double(totalWorkingDays()) / double(counted) * 100;
}

QString EmployeeSalaryMonth::formattedAttendancePercentage() const {
  // Rounds by hand because number formatting need not round an exact half up. One worked day out
  // of 16 is 6.25 percent: 62.5 + 0.5 is 63, and 63 / 10 gives "6.3%".
  const double rounded = std::floor(attendancePercentage() * 10 + 0.5) / 10;
  return QString::number(rounded, 'f', 1) + QStringLiteral("%");
}

bool EmployeeSalaryMonth::isPartiallyPaid() const {
  // Asks the same question as isFullyPaid() and negates it, so the two flags can't both be true.
  return paidAmount > 0 && !salaryCovers(paidAmount, calculatedSalary);
}

bool EmployeeSalaryMonth::isFullyPaid() const { return salaryCovers(paidAmount, calculatedSalary); }

QString EmployeeSalaryMonth::monthName() const {
  // Month 3 reads index 2, "March"; a month outside 1 to 12 gives an empty text instead of reading
  // past the table.
  return isCalendarMonth(month) ? QLatin1String(kMonthNames[month - 1]) : QString();
}

QString EmployeeSalaryMonth::monthNameShort() const {
  return isCalendarMonth(month) ? shortMonthName(static_cast<int>(month)) : QString();
}

QString EmployeeSalaryMonth::periodDisplay() const { return monthName() + QLatin1Char(' ') + QString::number(year); }

QString EmployeeSalaryMonth::periodDisplayShort() const {
  return monthNameShort() + QLatin1Char(' ') + QString::number(year);
}

DateTime EmployeeSalaryMonth::monthStart() const {
  if (!isCalendarMonth(month)) return DateTime::epoch();
  return DateTime::local(calendarYear(year), int(month), 1);
}

DateTime EmployeeSalaryMonth::monthEnd() const {
  if (!isCalendarMonth(month)) return DateTime::epoch();
  // This is the start of the last day, so times later on that day lie after it; a range check
  // against this value must allow for them.
  return DateTime::local(calendarYear(year), int(month), daysInMonth(year, month));
}

void EmployeeSalaryMonth::updateFromAttendanceRecords(const QList<AttendanceRecord>& records,
                                                      std::int64_t unmarkedAbsentDays) {
  // Starting from zero makes the recount repeatable: calling it twice with the same records gives
  // the same counts.
  totalPresentDays = totalAbsentDays = totalHalfDays = totalLeaveDays = 0;
  attendanceRecordIds = QList<QString>();
  for (const AttendanceRecord& r : records) {
    // Each record's id is kept, even when its status matches none of the four below and adds to no
    // count. Employee, date and duplicates are not checked, so the caller must pass exactly the
    // records of this sheet.
    attendanceRecordIds.append(r.attendanceId);
    if (r.status == QLatin1String("present")) ++totalPresentDays;
    else if (r.status == QLatin1String("absent")) ++totalAbsentDays;
    else if (r.status == QLatin1String("half_day")) ++totalHalfDays;
    else if (r.status == QLatin1String("leave")) ++totalLeaveDays;
  }
  // Added after the loop, on top of the marked absences: 1 marked and 3 unmarked give 4.
  totalAbsentDays += unmarkedAbsentDays;
  recalculateSalary();
}

void EmployeeSalaryMonth::recalculateSalary() {
  // The salary must come before the status, which compares the paid amount with it. paidAmount is
  // left alone, so a recount can drop the salary below it: 8000 paid against 7000 earned makes
  // remainingAmount() -1000.
  calculatedSalary = calculateSalary(year, month, monthlySalary, totalPresentDays, totalHalfDays);
  updatePaymentStatus();
  touch();
}

void EmployeeSalaryMonth::updatePaymentStatus() {
  // Coverage is tested first, so "partial" is reached only by a payment that falls short of the
  // earned salary.
  if (salaryCovers(paidAmount, calculatedSalary)) status = QStringLiteral("paid");
  else if (paidAmount > 0) status = QStringLiteral("partial");
  else status = QStringLiteral("pending");
}

void EmployeeSalaryMonth::markAsPaid() {
  // Replaces the paid amount instead of adding to it, so earlier part payments are not counted
  // twice.
  paidAmount = calculatedSalary;
  paidAt = DateTime::now();
  paymentNote = QStringLiteral("Full salary payment");
  status = QStringLiteral("paid");
  touch();
}

bool EmployeeSalaryMonth::recordPayment(double amount) {
  // Written as !(amount > 0) so that not-a-number is refused too, since it fails every comparison.
  // With 10000 earned and 6000 paid, 5000 is refused while 3000 is accepted and leaves the sheet
  // "partial".
  if (!(amount > 0) || salaryExceeds(paidAmount + amount, calculatedSalary)) return false;
  // A payment that settles the sheet within the tolerance (the remainder, computed from an
  // unrounded salary) pays exactly what was earned.
  paidAmount = salaryCovers(paidAmount + amount, calculatedSalary) ? calculatedSalary : paidAmount + amount;
  // This note and the payment date overwrite those of an earlier part payment; the sheet keeps
  // just the latest.
  paymentNote = QStringLiteral("Remaining salary payment");
  paidAt = DateTime::now();
  // Needs the new paidAmount, so it must follow the assignment above.
  updatePaymentStatus();
  touch();
  return true;
}

void EmployeeSalaryMonth::resetPayment() {
  // Clears the payment side only; the day counts and the earned salary stay as they are.
  paidAmount = 0;
  paidAt.reset();
  paymentNote.reset();
  status = QStringLiteral("pending");
  touch();
}

void EmployeeSalaryMonth::touch() { updatedAt = DateTime::now(); }

const RecordSchema<EmployeeSalaryMonth>& EmployeeSalaryMonth::schema() {
  using S = EmployeeSalaryMonth;
  // The stored status and paidAmount are fields of their own, while the flags and texts further
  // down are computed from the sheet by its methods.
  static const auto s =
      RecordSchema<S>("EmployeeSalaryMonth", CollectionKind::business)
          .backend(
              {.table = "employee_salary_months", .conflictTarget = "salary_month_id", .dates = RowDates::decodeTime})
          .id(&S::id)
          .key("salaryMonthId", &S::salaryMonthId, {.required = true})
          .field("employeeId", &S::employeeId, {.indexed = true, .required = true})
          .owner("ownerUid", &S::ownerUid)
          .field("year", &S::year, {.required = true})
          .field("month", &S::month, {.required = true})
          .field("totalPresentDays", &S::totalPresentDays, {.readDefault = 0})
          .field("totalAbsentDays", &S::totalAbsentDays, {.readDefault = 0})
          .field("totalHalfDays", &S::totalHalfDays, {.readDefault = 0})
          .field("totalLeaveDays", &S::totalLeaveDays, {.readDefault = 0})
          .field("monthlySalary", &S::monthlySalary, {.readDefault = 0.0, .required = true})
          .field("calculatedSalary", &S::calculatedSalary, {.readDefault = 0.0, .row = RowSide::writeOnly})
          .field("paidAmount", &S::paidAmount, {.readDefault = 0.0})
          .field("status", &S::status, {.rowDefault = QStringLiteral("pending")})
          .field("paidAt", &S::paidAt)
          .field("paymentNote", &S::paymentNote)
          .field("attendanceRecordIds", &S::attendanceRecordIds)
          .createdAt("createdAt", &S::createdAt)
          .updatedAt("updatedAt", &S::updatedAt)
          .deletedFlag("deleted", &S::deleted)
          .field("deletedAt", &S::deletedAt)
          .auditFields()
          .reviewFields()
          .computed("totalWorkingDays", [](const S& m) { return m.totalWorkingDays(); })
          .computed("totalDaysInMonth", [](const S& m) { return m.totalDaysInMonth(); })
          .computed("remainingAmount", [](const S& m) { return m.remainingAmount(); })
          .computed("attendancePercentage", [](const S& m) { return m.attendancePercentage(); })
          .computed("formattedAttendancePercentage", [](const S& m) { return m.formattedAttendancePercentage(); })
          .computed("isPending", [](const S& m) { return m.isPending(); })
          .computed("isPartiallyPaid", [](const S& m) { return m.isPartiallyPaid(); })
          .computed("isFullyPaid", [](const S& m) { return m.isFullyPaid(); })
          .computed("monthName", [](const S& m) { return m.monthName(); })
          .computed("monthNameShort", [](const S& m) { return m.monthNameShort(); })
          .computed("periodDisplay", [](const S& m) { return m.periodDisplay(); })
          .computed("periodDisplayShort", [](const S& m) { return m.periodDisplayShort(); })
          .computed("monthStart", [](const S& m) { return m.monthStart(); })
          .computed("monthEnd", [](const S& m) { return m.monthEnd(); })
          // The sheet's own rule computes the earned salary from the salary and the day counts.
          .rowColumns(nullptr, [](S& m, const RowSource&, RowDates) {
            // Uses the year, month, salary and day counts already read into m, so it must run
            // after those fields are filled. The status is not recomputed here and stays as it was
            // read.
            m.calculatedSalary = calculateSalary(m.year, m.month, m.monthlySalary, m.totalPresentDays, m.totalHalfDays);
          });
  return s;
}
