#pragma once

// The attendance page's decisions, without widgets: the statuses as the staff screens show them,
// the month grid of the calendar, the salary sheet the page shows for a month (the live sheet of
// the current month, counted over calendar days), when a month's payments open, the month steps,
// the past months, what a tapped day opens, and the texts of the outcomes.

#include "domain/staff/attendance_days.h"
#include "records/attendance_record.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/chip_roles.h"

#include <QDate>
#include <QList>
#include <QRgb>
#include <QString>
#include <optional>

namespace AttendancePageRules {

// One attendance status as both marking sheets offer it, in their order.
struct StatusLook {
  QString value;
  QString label;
  QString icon;
  QRgb colour;
  // The look of the button that marks the status, and of its count in the summary.
  ButtonRole button;
  ChipRole count;
};
const QList<StatusLook>& statuses();
// The status's label; a value outside the four shows unchanged.
QString statusLabel(const QString& value);
// The status's colour; none for a value outside the four.
std::optional<QRgb> statusColour(const QString& value);

// The label and colour of a salary sheet's status ("Partially Paid" in blue ...); any other
// stored status shows unchanged in orange.
QString salaryStatusLabel(const QString& status);
QRgb salaryStatusColour(const QString& status);
// The look of the salary card's badge of that status, in the same colours.
ChipRole salaryStatusChip(const QString& status);

// One day of the month grid.
struct CalendarCell {
  QDate date{};
  std::optional<QString> status{};
  bool isToday = false;
  bool isWeekend = false;
  bool isFuture = false;
  bool isBeforeJoin = false;
  bool needsOverride = false;
  // A tap reaches the page (future days and days before joining take none under the rules).
  bool tappable = true;
};

// A month as the calendar lays it out: Monday first, `leading` empty cells before the 1st, and
// as many rows of seven as the days need (4 to 6).
struct MonthGrid {
  int year = 0;
  int month = 0;
  int leading = 0;
  int rows = 0;
  QList<CalendarCell> days{};
};
// `records`: the first live record of each day (in list order) marks it. With `applyDateRules`
// false every day is an ordinary, tappable day.
MonthGrid monthGrid(int year, int month, const QList<AttendanceRecord>& records, const QDate& joinDay,
                    bool applyDateRules, const QDate& today);

// How many of the records have each status; others count in none.
AttendanceDayCounts statusCounts(const QList<AttendanceRecord>& records);

// The current month's sheet counted from the month's records, never stored: the unmarked
// weekdays from the later of the join day and the 1st through yesterday count as absent
// (calendar days, so a daylight-saving change neither skips nor repeats one).
EmployeeSalaryMonth liveSalaryMonth(const Employee& employee, const QList<AttendanceRecord>& monthRecords,
                                    const QDate& today);

// The sheet the page shows for the month: for the current month the live sheet, unless the
// month's stored sheet carries a payment (paid on the month's last day), which then shows with
// its payment; for any other month the stored sheet, or none.
std::optional<EmployeeSalaryMonth> shownSalaryMonth(const Employee& employee, int year, int month,
                                                    const QList<AttendanceRecord>& monthRecords,
                                                    const std::optional<EmployeeSalaryMonth>& stored,
                                                    const QDate& today);

// The note under the salary card's day counts: its absences add the unmarked weekdays, for the
// live sheet those from the later of the join day and the 1st through yesterday, named.
QString absenceNote(const Employee& employee, const EmployeeSalaryMonth& shown,
                    const std::optional<EmployeeSalaryMonth>& stored, const QDate& today);

// Payments open for a past month, and for the current month on its last day.
bool isMonthEnded(int year, int month, const QDate& today);

// The 1st of the month after `shown`, or `shown` itself while it is the current month.
QDate nextMonth(const QDate& shown, const QDate& today);
QDate previousMonth(const QDate& shown);

// The month picker's range: from January two years before today's year through today's month.
QDate earliestPickableMonth(const QDate& today);
// Whether the month may be picked within [earliest, latest] (months compared).
bool isMonthPickable(int year, int month, const QDate& earliest, const QDate& latest);
// The 1st of the picked month, brought into the range when a year change left it outside.
QDate pickedMonth(int year, int month, const QDate& earliest, const QDate& latest);

// The live sheets of months before the current one, newest first.
QList<EmployeeSalaryMonth> pastSalaryMonths(const QList<EmployeeSalaryMonth>& sheets, const QDate& today);

// What a tapped day opens.
enum class DayTap { markSheet, editSheet, refused };
DayTap dayTapOutcome(const AttendanceValidationResult& check, bool hasRecord);
// The refusal of a tapped day that cannot be marked.
QString refusalOf(const AttendanceValidationResult& check);

// "March 2025", "Mar 7, 2025", "Monday, Mar 3, 2025".
QString monthTitle(int year, int month);
QString joinedText(const DateTime& joinDate);
QString dayTitle(const QDate& day);

QString markedMessage(const QString& name, const QString& status);
QString attendanceUpdatedMessage(const QString& status);
QString deleteAttendanceQuestion(const QString& formattedDate);
QString deleteAttendanceSecondQuestion(const QString& formattedDate);
QString paidMessage(double amount);
QString paidRemainingMessage(double amount);
QString closeQuestion(int year, int month);
// "Pay Remaining ₹400": what remains, as a whole number.
QString payRemainingLabel(const EmployeeSalaryMonth& sheet);
// "Rs. 400.00".
QString money(double amount);

}  // namespace AttendancePageRules
