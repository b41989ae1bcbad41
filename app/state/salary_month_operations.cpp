/*
 * Keeps the monthly salary sheets in step with attendance and payments. The public writes wrap a
 * local step and queue it as a direct write, so the step reads sheets, employee and attendance in
 * its own turn, after earlier writes have ended. A sheet lives both in the store and in the held
 * list state_.salaryMonths: storeAndHold commits to the store first and changes the list after,
 * while the queries at the end read the held list alone. Closing and payments require a permission
 * and, once they have stored a sheet, notify and request a sync; a recount does neither.
 */
#include "state/salary_month_operations.h"

#include "access/permission_keys.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "domain/periods/filter_range.h"
#include "domain/staff/attendance_days.h"
#include "records/salary_rules.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"

#include <QHash>
#include <QSet>
#include <algorithm>

void SalaryMonthOperations::startRecount(const QString& employeeId, const DateTime& date) {
  spawn(syncSalaryMonthForAttendance(employeeId, date));
}

Task<> SalaryMonthOperations::syncSalaryMonthForAttendance(QString employeeId, DateTime date) {
  // The lambda is no coroutine itself: it hands copies to recountLocal, whose frame owns them, so
  // the step depends on no reference that could end while it waits for its turn.
  LocalStep step = [this, employeeId, date](WriteContext write) {
    return recountLocal(std::move(write), employeeId, date);
  };
  co_await state_.writes().direct(std::nullopt, std::move(step));
}

Task<> SalaryMonthOperations::recountLocal(WriteContext write, QString employeeId, DateTime date) {
  // Today is read inside the turn, not when the recount was asked for: a change made on 31 March
  // whose turn comes on 1 April finds a past month and ends without writing.
  const QDate today = localDay(DateTime::now());
  const QDate changed = localDay(date);
  // The counts of a past month are final.
  if (changed.year() != today.year() || changed.month() != today.month()) co_return;
  const std::optional<Employee> employee = state_.employeeOperations.getEmployeeById(employeeId);
  if (!employee) co_return;

  const std::optional<EmployeeSalaryMonth> stored =
      state_.storage().getSalaryMonth(employeeId, today.year(), today.month());
  const QList<AttendanceRecord> records =
      state_.attendanceOperations.getAttendanceForMonth(employeeId, today.year(), today.month());
  // A sheet's absences are its absent records and the unmarked weekdays so far, at every recount:
  // counted from the records alone, a recount would drop the days nobody marked.
  const QDate first = countingStart(*employee, today.year(), today.month());
  // On 10 May, for someone who joined in an earlier month, the range is 1 to 9 May. On 1 May
  // yesterday is 30 April, so the maximum yields 1 May and the range is that single day instead of
  // running backwards.
  const QDate last = std::max(today.addDays(-1), first);
  const std::int64_t unmarked = countUnmarkedWeekdays(records, first, last);
  EmployeeSalaryMonth sheet;
  // Starting from the stored copy keeps the sheet's identity, by which storeAndHold finds the held
  // copy to replace; only a month without a sheet gets a new one.
  if (stored) {
    sheet = *stored;
    sheet.updateFromAttendanceRecords(records, unmarked);
  } else {
    sheet = newSheet(employeeId, employee->monthlySalary, today.year(), today.month(), records, unmarked);
  }
  storeAndHold(write, sheet);
}

Task<EmployeeSalaryMonth> SalaryMonthOperations::closeSalaryMonth(QString employeeId, int month, int year) {
  // The step writes its result through a pointer into this coroutine's frame. That works because
  // the frame stays suspended, with `closed` in it, until the awaited write has ended; if the
  // write throws, no sheet is returned.
  EmployeeSalaryMonth closed;
  LocalStep step = [this, employeeId, month, year, &closed](WriteContext write) {
    return closeLocal(std::move(write), employeeId, month, year, &closed);
  };
  co_await state_.writes().direct(std::nullopt, std::move(step));
  co_return closed;
}

Task<> SalaryMonthOperations::closeLocal(WriteContext write, QString employeeId, int month, int year,
                                         EmployeeSalaryMonth* closed) {
  state_.writes().requirePermission(PermissionKeys::kSalaryProcess);
  // A sheet's month must be a calendar month whose days can be dated and stored.
  if (month < 1 || month > 12) throw ArgumentError(QStringLiteral("Month must be from 1 to 12"));
  if (year < kFirstSalaryYear || year > kLastSalaryYear)
    throw ArgumentError(QStringLiteral("Year must be from %1 to %2").arg(kFirstSalaryYear).arg(kLastSalaryYear));
  // Nothing is recounted, notified or synced for a month that has a sheet, also when a recount
  // made it, so closing a month twice gives the same sheet.
  if (std::optional<EmployeeSalaryMonth> stored = state_.storage().getSalaryMonth(employeeId, year, month)) {
    *closed = *stored;
    co_return;
  }
  const std::optional<Employee> employee = state_.employeeOperations.getEmployeeById(employeeId);
  if (!employee) throw ArgumentError(QStringLiteral("Employee not found"));
  const QList<AttendanceRecord> records = state_.attendanceOperations.getAttendanceForMonth(employeeId, year, month);
  const QDate first = countingStart(*employee, year, month);
  // The checks above make day 1 a valid date, so daysInMonth gives the real length: 29 for
  // February 2024, 28 for February 2023. Unlike a recount, the range runs to the month's end
  // whatever today is.
  const QDate last(year, month, QDate(year, month, 1).daysInMonth());
  EmployeeSalaryMonth sheet =
      newSheet(employeeId, employee->monthlySalary, year, month, records, countUnmarkedWeekdays(records, first, last));
  storeAndHold(write, sheet);
  // Listeners are told only after the store and the held list have the sheet, so reading the state
  // in response finds it.
  state_.notifyEmployeesChanged();
  state_.requestCloudSync();
  *closed = sheet;
}

Task<> SalaryMonthOperations::markSalaryAsPaid(QString salaryMonthId) {
  co_await payment(std::move(salaryMonthId), PaymentAction::full, 0);
}

Task<> SalaryMonthOperations::recordSalaryPayment(QString salaryMonthId, double amount) {
  co_await payment(std::move(salaryMonthId), PaymentAction::amount, amount);
}

Task<> SalaryMonthOperations::resetSalaryPayment(QString salaryMonthId) {
  co_await payment(std::move(salaryMonthId), PaymentAction::reset, 0);
}

// The common path of the three payment calls. The amount is read for PaymentAction::amount only,
// which is why the other two pass 0.
Task<> SalaryMonthOperations::payment(QString salaryMonthId, PaymentAction kind, double amount) {
  LocalStep step = [this, salaryMonthId, kind, amount](WriteContext write) {
    return paymentLocal(std::move(write), salaryMonthId, kind, amount);
  };
  // Taking a payment back corrects the books: it may use the store's reserve.
  co_await state_.writes().direct(std::nullopt, std::move(step),
                                  kind == PaymentAction::reset ? WriteRoom::reserve : WriteRoom::ordinary);
}

Task<> SalaryMonthOperations::paymentLocal(WriteContext write, QString salaryMonthId, PaymentAction kind, double amount) {
  state_.writes().requirePermission(PermissionKeys::kSalaryProcess);
  // The iterator is used only to copy the sheet below; storeAndHold changes the list later and may
  // invalidate it.
  const auto held =
      std::find_if(state_.salaryMonths.cbegin(), state_.salaryMonths.cend(),
                   [&](const EmployeeSalaryMonth& s) { return !s.deleted && s.salaryMonthId == salaryMonthId; });
  if (held == state_.salaryMonths.cend()) throw ArgumentError(QStringLiteral("Salary month record not found"));
  // The changes go to a copy: a refused amount or a failed commit leaves the held sheet as it was.
  EmployeeSalaryMonth sheet = *held;
  switch (kind) {
    case PaymentAction::full:
      sheet.markAsPaid();
      break;
    case PaymentAction::amount:
      if (!sheet.recordPayment(amount)) throw ArgumentError(QStringLiteral("Invalid payment amount"));
      break;
    case PaymentAction::reset:
      sheet.resetPayment();
      break;
  }
  storeAndHold(write, sheet);
  state_.notifyEmployeesChanged();
  state_.requestCloudSync();
  // Nothing is awaited in this body, so this statement is what makes the function a coroutine.
  co_return;
}

EmployeeSalaryMonth SalaryMonthOperations::newSheet(const QString& employeeId, double monthlySalary, int year,
                                                    int month, const QList<AttendanceRecord>& records,
                                                    std::int64_t unmarkedAbsentDays) const {
  EmployeeSalaryMonth sheet =
      EmployeeSalaryMonth::create(employeeId, year, month, monthlySalary, state_.scopeOwnerUid.value_or(QString()));
  sheet.updateFromAttendanceRecords(records, unmarkedAbsentDays);
  return sheet;
}

// The commit comes first: when it throws, the held list is not touched and still matches the
// store.
void SalaryMonthOperations::storeAndHold(const WriteContext& write, EmployeeSalaryMonth& sheet) {
  write.commit([&] { state_.storage().upsertSalaryMonth(sheet); });
  for (EmployeeSalaryMonth& held : state_.salaryMonths) {
    if (held.salaryMonthId == sheet.salaryMonthId) {
      held = sheet;
      return;
    }
  }
  state_.salaryMonths.append(sheet);
}

std::optional<EmployeeSalaryMonth> SalaryMonthOperations::getSalaryMonth(const QString& employeeId, int year,
                                                                         int month) const {
  for (const EmployeeSalaryMonth& sheet : state_.salaryMonths)
    if (!sheet.deleted && sheet.employeeId == employeeId && sheet.year == year && sheet.month == month) return sheet;
  return std::nullopt;
}

QList<EmployeeSalaryMonth> SalaryMonthOperations::getSalaryMonthsForEmployee(const QString& employeeId) const {
  QList<EmployeeSalaryMonth> sheets;
  for (const EmployeeSalaryMonth& sheet : state_.salaryMonths)
    if (!sheet.deleted && sheet.employeeId == employeeId) sheets.append(sheet);
  // Sheets of March 2024, December 2023 and January 2024 come out as March 2024, January 2024,
  // December 2023.
  std::stable_sort(sheets.begin(), sheets.end(), [](const EmployeeSalaryMonth& a, const EmployeeSalaryMonth& b) {
    return a.year != b.year ? a.year > b.year : a.month > b.month;
  });
  return sheets;
}

SalarySnapshot SalaryMonthOperations::getCurrentMonthSalarySummary() const {
  return buildSalarySnapshot(QStringLiteral("this_month"));
}

SalarySnapshot SalaryMonthOperations::buildSalarySnapshot(const QString& filterKey) const {
  const std::optional<DateRange> range = dateRangeForFilter(filterKey);
  // Collected once, so that the loop over the sheets checks an employee by a hash lookup instead
  // of searching the staff list for every sheet.
  QSet<QString> current;
  for (const Employee& employee : state_.employees)
    if (!employee.deleted) current.insert(employee.employeeId);
  // The sheets of a month share its start, and a local time costs a look at the time zone's rules
  // (home asks as it opens): each month is set against the range once, not once per employee.
  QHash<std::pair<std::int64_t, std::int64_t>, bool> monthInRange;
  const auto inRange = [&](const EmployeeSalaryMonth& sheet) {
    if (!range) return true;
    const std::pair<std::int64_t, std::int64_t> month(sheet.year, sheet.month);
    auto found = monthInRange.constFind(month);
    if (found == monthInRange.cend()) found = monthInRange.insert(month, isDateInRange(sheet.monthStart(), *range));
    return *found;
  };
  SalarySnapshot snapshot;
  for (const EmployeeSalaryMonth& sheet : state_.salaryMonths) {
    // An unpaid sheet adds nothing, not even to totalCalculated. The negated comparison also drops
    // an amount that is not a number, which `paidAmount <= 0` would let through into the totals.
    if (sheet.deleted || !current.contains(sheet.employeeId) || !(sheet.paidAmount > 0)) continue;
    if (!inRange(sheet)) continue;
    // A sheet calculated at 1000 with 400 paid adds 400 to totalPaid, 1000 to totalCalculated and
    // one to partialCount.
    snapshot.totalPaid += sheet.paidAmount;
    snapshot.totalCalculated += sheet.calculatedSalary;
    if (salaryCovers(sheet.paidAmount, sheet.calculatedSalary)) ++snapshot.paidCount;
    else ++snapshot.partialCount;
  }
  return snapshot;
}
