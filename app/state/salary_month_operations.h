#pragma once

// The monthly salary sheets: the recount of the current month's sheet after an attendance
// change, the closing of a month, full and partial payment and their reversal, and the salary
// figures of the staff list and the home page.
//
// Writes are direct (no command row, no review). Each runs in its own turn of the write queue,
// which also keeps recounts apart: a recount is a write of its own, started after the attendance
// write that asked for it, so two recounts of one employee and month never both find no sheet
// and never make two. Amounts compare within half a cent (records/salary_rules.h).

#include "async/task.h"
#include "records/employee_salary_month.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <optional>

class AppState;

// The sheets with something paid, of current (not deleted) employees, in a period.
struct SalarySnapshot {
  double totalPaid = 0;
  double totalCalculated = 0;
  // Sheets paid in full, and sheets paid in part.
  int paidCount = 0;
  int partialCount = 0;
};

class SalaryMonthOperations {
public:
  explicit SalaryMonthOperations(AppState& state) : state_(state) {}

  // Starts the recount for an attendance change of the employee dated `date`, without waiting;
  // its failure is logged, never reported to the caller.
  void startRecount(const QString& employeeId, const DateTime& date);
  // The recount itself, in its own turn. Only the current month is recounted. The sheet, new or
  // existing, counts the unmarked weekdays from the later of the join day and the 1st through
  // yesterday as absent (the start day itself when yesterday lies before it); an existing sheet
  // keeps the salary it was created with.
  Task<> syncSalaryMonthForAttendance(QString employeeId, DateTime date);

  // The years a sheet may be closed for: those a stored date can hold.
  static constexpr int kFirstSalaryYear = 1;
  static constexpr int kLastSalaryYear = 9999;

  // "salary.process". The stored live sheet of that month unchanged, or a new one counting the
  // unmarked weekdays from the later of the join day and the 1st through the month's last day.
  // Refused with "Month must be from 1 to 12", or "Year must be from 1 to 9999".
  Task<EmployeeSalaryMonth> closeSalaryMonth(QString employeeId, int month, int year);
  // "salary.process", each. The sheet must be held and live.
  Task<> markSalaryAsPaid(QString salaryMonthId);
  // Refused with "Invalid payment amount" when the amount is not above 0 or pays more than
  // remains; the remainder itself settles the sheet exactly.
  Task<> recordSalaryPayment(QString salaryMonthId, double amount);
  Task<> resetSalaryPayment(QString salaryMonthId);

  // The first held live sheet of the employee for that year and month.
  std::optional<EmployeeSalaryMonth> getSalaryMonth(const QString& employeeId, int year, int month) const;
  // The employee's held live sheets, newest month first.
  QList<EmployeeSalaryMonth> getSalaryMonthsForEmployee(const QString& employeeId) const;

  // The figures of this month ("Salaries Paid" is its totalPaid).
  SalarySnapshot getCurrentMonthSalarySummary() const;
  // The figures for a filter key of the home page: a sheet counts when the 1st of its month lies
  // in the key's range (every sheet for a key without one).
  SalarySnapshot buildSalarySnapshot(const QString& filterKey) const;

private:
  enum class PaymentAction { full, amount, reset };

  Task<> recountLocal(WriteContext write, QString employeeId, DateTime date);
  Task<> closeLocal(WriteContext write, QString employeeId, int month, int year, EmployeeSalaryMonth* closed);
  Task<> payment(QString salaryMonthId, PaymentAction kind, double amount);
  Task<> paymentLocal(WriteContext write, QString salaryMonthId, PaymentAction kind, double amount);

  // A new sheet of the employee's month with its current salary, counted from the month's records
  // with `unmarkedAbsentDays` added to the absences.
  EmployeeSalaryMonth newSheet(const QString& employeeId, double monthlySalary, int year, int month,
                               const QList<AttendanceRecord>& records, std::int64_t unmarkedAbsentDays) const;
  // Stores the sheet and holds it in place of its held copy (appended when there is none).
  void storeAndHold(const WriteContext& write, EmployeeSalaryMonth& sheet);

  AppState& state_;
};
