/*
 * Holds the attendance page's decisions as functions of their arguments, with no widget and no
 * stored state; `today` is passed in, not read from a clock. monthGrid() turns records into the
 * cells the calendar paints, and dayTapOutcome() settles what a tapped cell leads to. The salary
 * functions choose between a stored sheet and one worked out on the spot, and the month functions
 * bound the navigation. The rest maps stored status values to labels, colours and chips, and
 * builds the page's messages.
 */
#include "ui/staff/attendance_page_rules.h"

#include "base/number_text.h"
#include "domain/periods/filter_range.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/attendance_texts.h"
#include "ui/staff/employee_page_rules.h"

#include <QLocale>
#include <algorithm>

namespace AttendancePageRules {

namespace {

// Fixed, so that month and weekday names stay English under any system language.
QLocale englishLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }

bool sameMonth(const QDate& day, int year, int month) { return day.year() == year && day.month() == month; }

}  // namespace

// The first field is the status value as records hold it, and statusLabel() and statusColour()
// look rows up by it. A new status needs a row here and a branch in statusCounts(), which compares
// the same values on its own.
const QList<StatusLook>& statuses() {
  static const QList<StatusLook> looks{
      {QStringLiteral("present"), AttendanceTexts::kPresent, QStringLiteral("check_circle"), theme_colors::kGreen,
       ButtonRole::markPresent, ChipRole::presentCount},
      {QStringLiteral("absent"), AttendanceTexts::kAbsent, QStringLiteral("cancel"), theme_colors::kRed, ButtonRole::markAbsent,
       ChipRole::absentCount},
      {QStringLiteral("half_day"), AttendanceTexts::kHalfDay, QStringLiteral("timelapse"), theme_colors::kOrange,
       ButtonRole::markHalfDay, ChipRole::halfDayCount},
      {QStringLiteral("leave"), AttendanceTexts::kLeave, QStringLiteral("beach_access"), theme_colors::kBlue,
       ButtonRole::markLeave, ChipRole::leaveCount}};
  return looks;
}

// A value without a row is shown as it stands.
QString statusLabel(const QString& value) {
  for (const StatusLook& look : statuses())
    if (look.value == value) return look.label;
  return value;
}

// No colour for a value without a row; the calendar then draws neither tint nor dot for the day.
std::optional<QRgb> statusColour(const QString& value) {
  for (const StatusLook& look : statuses())
    if (look.value == value) return look.colour;
  return std::nullopt;
}

QString salaryStatusLabel(const QString& status) {
  if (status == QLatin1String("pending")) return QStringLiteral("Pending");
  if (status == QLatin1String("partial")) return QStringLiteral("Partially Paid");
  if (status == QLatin1String("paid")) return QStringLiteral("Paid");
  return status;
}

// An unknown status takes the pending colour, as it takes the pending chip in salaryStatusChip(),
// while salaryStatusLabel() shows its raw text.
QRgb salaryStatusColour(const QString& status) {
  if (status == QLatin1String("paid")) return theme_colors::kGreen;
  if (status == QLatin1String("partial")) return theme_colors::kBlue;
  return theme_colors::kOrange;
}

ChipRole salaryStatusChip(const QString& status) {
  if (status == QLatin1String("paid")) return ChipRole::salaryPaid;
  if (status == QLatin1String("partial")) return ChipRole::salaryPartial;
  return ChipRole::salaryPending;
}

// Makes one cell for each day of the month, in date order from the 1st; the calendar's index
// arithmetic depends on that.
MonthGrid monthGrid(int year, int month, const QList<AttendanceRecord>& records, const QDate& joinDay,
                    bool applyDateRules, const QDate& today) {
  MonthGrid grid{.year = year, .month = month};
  const QDate first(year, month, 1);
  // An impossible month gives a grid without days.
  if (!first.isValid()) return grid;
  const int count = first.daysInMonth();
  grid.leading = first.dayOfWeek() - 1;
  // The 6 rounds the division up. A 31-day month that starts on a Saturday has 5 leading blanks:
  // (5 + 31 + 6) / 7 = 6 rows. A 28-day month that starts on a Monday gives 34 / 7 = 4.
  grid.rows = (grid.leading + count + 6) / 7;
  grid.days.reserve(count);
  for (int d = 1; d <= count; ++d) {
    const QDate date(year, month, d);
    CalendarCell cell{.date = date, .isToday = date == today, .isWeekend = isWeekend(date)};
    // The first record of the day that is not deleted wins, so the order of `records` matters if a
    // day has several.
    for (const AttendanceRecord& record : records) {
      if (!record.deleted && localDay(record.date) == date) {
        cell.status = record.status;
        break;
      }
    }
    // Without the date rules these four flags keep the defaults of CalendarCell.
    if (applyDateRules) {
      cell.isFuture = date > today;
      cell.isBeforeJoin = joinDay.isValid() && date < joinDay;
      // Only an unmarked day from joining up to today can need an override. Such a day stays
      // tappable, since the reason is asked for after the tap.
      cell.needsOverride = !cell.status && !cell.isFuture && !cell.isBeforeJoin && isBeyondGracePeriod(date, today);
      cell.tappable = !cell.isFuture && !cell.isBeforeJoin;
    }
    grid.days.append(cell);
  }
  return grid;
}

// A status other than these four is not counted, so the sum can be lower than the number of
// records.
AttendanceDayCounts statusCounts(const QList<AttendanceRecord>& records) {
  AttendanceDayCounts counts;
  for (const AttendanceRecord& record : records) {
    if (record.status == QLatin1String("present")) ++counts.present;
    else if (record.status == QLatin1String("absent")) ++counts.absent;
    else if (record.status == QLatin1String("half_day")) ++counts.halfDay;
    else if (record.status == QLatin1String("leave")) ++counts.leave;
  }
  return counts;
}

// Works out the current month's sheet afresh at each call and stores nothing. Today is left out of
// the unmarked days: on the 10th they are counted up to the 9th.
EmployeeSalaryMonth liveSalaryMonth(const Employee& employee, const QList<AttendanceRecord>& monthRecords,
                                    const QDate& today) {
  const QDate first = countingStart(employee, today.year(), today.month());
  // Through yesterday: on the 1st, or before the join day has passed, there is no day to count.
  const QDate yesterday = today.addDays(-1);
  const std::int64_t unmarked =
      sameMonth(yesterday, today.year(), today.month()) ? countUnmarkedWeekdays(monthRecords, first, yesterday) : 0;
  EmployeeSalaryMonth sheet =
      EmployeeSalaryMonth::create(employee.employeeId, today.year(), today.month(), employee.monthlySalary);
  sheet.updateFromAttendanceRecords(monthRecords, unmarked);
  return sheet;
}

// Another month shows its stored sheet, or nothing when there is none. The current month shows the
// live sheet unless a payment is already on the stored one.
std::optional<EmployeeSalaryMonth> shownSalaryMonth(const Employee& employee, int year, int month,
                                                    const QList<AttendanceRecord>& monthRecords,
                                                    const std::optional<EmployeeSalaryMonth>& stored,
                                                    const QDate& today) {
  if (!sameMonth(today, year, month)) return stored;
  // A payment made on the month's last day lives on the stored sheet: showing the live one would
  // offer "Pay Salary" again for a month already paid.
  if (stored && stored->paidAmount > 0) return stored;
  return liveSalaryMonth(employee, monthRecords, today);
}

QString absenceNote(const Employee& employee, const EmployeeSalaryMonth& shown,
                    const std::optional<EmployeeSalaryMonth>& stored, const QDate& today) {
  // The shown sheet counts as live unless its id is that of the stored one. Only a live sheet
  // names the run of days, because that run is measured from today.
  const bool live = !(stored && stored->salaryMonthId == shown.salaryMonthId);
  const QString run =
      live ? EmployeePageRules::dayRunLabel(countingStart(employee, today.year(), today.month()), today.addDays(-1))
           : QString();
  return run.isEmpty() ? AttendanceTexts::kUnmarkedAbsent : AttendanceTexts::kUnmarkedAbsent + QStringLiteral(", ") + run;
}

// The last day already counts as ended: a 31-day month is ended on the 31st but not on the 30th.
bool isMonthEnded(int year, int month, const QDate& today) {
  if (year != today.year()) return year < today.year();
  if (month != today.month()) return month < today.month();
  return today.day() >= today.daysInMonth();
}

// Stops at the current month, returning `shown` unchanged. Otherwise it steps from the 1st, so the
// result is the first of a month whatever day was passed in.
QDate nextMonth(const QDate& shown, const QDate& today) {
  if (sameMonth(shown, today.year(), today.month())) return shown;
  return QDate(shown.year(), shown.month(), 1).addMonths(1);
}

QDate previousMonth(const QDate& shown) { return QDate(shown.year(), shown.month(), 1).addMonths(-1); }

QDate earliestPickableMonth(const QDate& today) { return QDate(today.year() - 2, 1, 1); }

bool isMonthPickable(int year, int month, const QDate& earliest, const QDate& latest) {
  // Numbering the months in one row makes the comparison work across years: December gives year *
  // 12 + 12, and the next January gives exactly one more. The days of the two limits play no part.
  const int key = year * 12 + month;
  return key >= earliest.year() * 12 + earliest.month() && key <= latest.year() * 12 + latest.month();
}

// All three dates are moved to the 1st so that only months are compared. `earliest` must not lie
// in a later month than `latest`, as std::clamp requires ordered bounds.
QDate pickedMonth(int year, int month, const QDate& earliest, const QDate& latest) {
  const QDate picked(year, month, 1);
  const QDate first(earliest.year(), earliest.month(), 1);
  const QDate last(latest.year(), latest.month(), 1);
  return std::clamp(picked, first, last);
}

// Keeps the sheets of months before the current one, newest first. The stable sort leaves sheets
// of the same month in the order they came.
QList<EmployeeSalaryMonth> pastSalaryMonths(const QList<EmployeeSalaryMonth>& sheets, const QDate& today) {
  QList<EmployeeSalaryMonth> past;
  for (const EmployeeSalaryMonth& sheet : sheets) {
    if (sheet.deleted) continue;
    if (sheet.year < today.year() || (sheet.year == today.year() && sheet.month < today.month())) past.append(sheet);
  }
  std::stable_sort(past.begin(), past.end(), [](const EmployeeSalaryMonth& a, const EmployeeSalaryMonth& b) {
    return a.year != b.year ? a.year > b.year : a.month > b.month;
  });
  return past;
}

// A day that fails the check but may be overridden is not refused; its sheet opens, and the reason
// is asked for after a status is chosen.
DayTap dayTapOutcome(const AttendanceValidationResult& check, bool hasRecord) {
  if (!check.isValid && !check.requiresOverride) return DayTap::refused;
  return hasRecord ? DayTap::editSheet : DayTap::markSheet;
}

// The check's own message comes first; the general text stands in only when it has none.
QString refusalOf(const AttendanceValidationResult& check) { return check.message.value_or(AttendanceTexts::kCannotMark); }

QString monthTitle(int year, int month) {
  return englishLocale().toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
}

// The join moment is turned into its local day first, so that the text names the same day
// monthGrid() would compare.
QString joinedText(const DateTime& joinDate) {
  return AttendanceTexts::kJoinedPrefix + englishLocale().toString(localDay(joinDate), QStringLiteral("MMM d, yyyy"));
}

// Also the start of the calendar's accessible description, so a change of format is heard there
// too.
QString dayTitle(const QDate& day) { return englishLocale().toString(day, QStringLiteral("dddd, MMM d, yyyy")); }

QString markedMessage(const QString& name, const QString& status) {
  return QStringLiteral("Marked ") + name + QStringLiteral(" as ") + status;
}

// Takes the stored status value and shows its label; an unknown value appears unchanged.
QString attendanceUpdatedMessage(const QString& status) { return QStringLiteral("Updated attendance to ") + statusLabel(status); }

QString deleteAttendanceQuestion(const QString& formattedDate) {
  return QStringLiteral("Are you sure you want to delete the attendance record for ") + formattedDate +
         QStringLiteral("?");
}

QString deleteAttendanceSecondQuestion(const QString& formattedDate) {
  return QStringLiteral("Delete attendance record for ") + formattedDate + QStringLiteral("?");
}

QString paidMessage(double amount) {
  return QStringLiteral("Paid ") + EmployeePageRules::wholeNumber(amount) + QStringLiteral(" successfully");
}

QString paidRemainingMessage(double amount) {
  return QStringLiteral("Paid remaining ") + EmployeePageRules::wholeNumber(amount) + QStringLiteral(" successfully");
}

QString closeQuestion(int year, int month) {
  return QStringLiteral("This will calculate salary for ") + monthTitle(year, month) +
         QStringLiteral(". Make sure all attendance is marked before closing.");
}

// The amount comes from the sheet passed in, so the label is right only for the sheet that is
// going to be paid.
QString payRemainingLabel(const EmployeeSalaryMonth& sheet) {
  return AttendanceTexts::kPayRemainingPrefix + EmployeePageRules::wholeNumber(sheet.remainingAmount());
}

QString money(double amount) { return QStringLiteral("Rs. ") + numberTextFixed2(amount); }

}  // namespace AttendancePageRules
