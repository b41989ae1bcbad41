// The convergence soak's writes on employees, attendance, salary months, factory expenses and the
// business name (soak_actions.h).

#include "soak_actions.h"
#include "soak_more_rows.h"

#include "common/run_task.h"

namespace {

constexpr int kSoakPayrollTimeoutMs = 60000;

// The list is built on the first call and shared after that. markAttendance picks an index below
// its size, so a state added here is drawn without any other change.
const QStringList& soakAttendanceStates() {
  static const QStringList states{QStringLiteral("present"), QStringLiteral("absent"), QStringLiteral("half_day"),
                                  QStringLiteral("leave")};
  return states;
}

}  // namespace

// The record carries its id before it is added, so the row the books hold can be found by that id
// afterwards. The held row is recorded rather than the local one, so the ledger has what the
// operation really stored. When no row has the id, nothing is recorded and the returned text says
// so.
QString SoakActions::newEmployee(const SoakWriter& writer) {
  const QString name = uniqueName("Employee");
  // The salary moves in steps of 100 from 1000 to 2900: a draw of 7 gives 1000 + 100 * 7 = 1700.
  const Employee employee = Employee::create(name, writer.userId, QString::number(below(1000)), 1000 + 100 * below(20));
  runTask(writer.books.employeeOperations.addEmployee(employee), kSoakPayrollTimeoutMs);
  for (const Employee& held : writer.books.employees)
    if (held.employeeId == employee.employeeId) {
      record(QStringLiteral("employees"), held.employeeId, soakValueOf(held), writer);
      return QStringLiteral("new employee ") + held.employeeId;
    }
  return QStringLiteral("employee not made");
}

QString SoakActions::editEmployee(const SoakWriter& writer) {
  QList<const Employee*> live;
  for (const Employee& employee : writer.books.employees)
    if (!employee.deleted) live << &employee;
  if (live.isEmpty()) return QStringLiteral("no employee to edit");
  // A copy is edited, because the pointers in `live` lead into the books' own list, which the
  // update may change while it runs. Nothing reads them after this line.
  Employee edited = *live.at(below(int(live.size())));
  edited.phone = QString::number(below(1000));
  edited.monthlySalary = 1000 + 100 * below(20);
  runTask(writer.books.employeeOperations.updateEmployee(edited), kSoakPayrollTimeoutMs);
  // The value is read back from the books after the update. If the row is gone by then, nothing is
  // recorded, though the returned text still names the employee.
  for (const Employee& held : writer.books.employees)
    if (held.employeeId == edited.employeeId)
      record(QStringLiteral("employees"), held.employeeId, soakValueOf(held), writer);
  return QStringLiteral("edited employee ") + edited.employeeId;
}

QString SoakActions::markAttendance(const SoakWriter& writer) {
  QList<QString> live;
  for (const Employee& employee : writer.books.employees)
    if (!employee.deleted) live << employee.employeeId;
  if (live.isEmpty()) return QStringLiteral("no employee to mark");
  const QString employeeId = live.at(below(int(live.size())));
  // Today or one of the last few days, as the device's clock reads them.
  const DateTime day = DateTime::now().addSeconds(-qint64(below(4)) * 24 * 3600);
  const QString status = soakAttendanceStates().at(below(int(soakAttendanceStates().size())));
  // The operation hands back the record it made, so its id and value go to the ledger without a
  // search through the books.
  const AttendanceRecord marked =
      runTask(writer.books.attendanceOperations.markAttendanceForDate(day, employeeId, status, QStringLiteral("soak")),
              kSoakPayrollTimeoutMs);
  record(QStringLiteral("attendance_records"), marked.attendanceId, soakValueOf(marked), writer);
  return QStringLiteral("marked attendance ") + marked.attendanceId;
}

QString SoakActions::closeSalaryMonth(const SoakWriter& writer) {
  QList<QString> live;
  for (const Employee& employee : writer.books.employees)
    if (!employee.deleted) live << employee.employeeId;
  if (live.isEmpty()) return QStringLiteral("no employee to pay");
  const QString employeeId = live.at(below(int(live.size())));
  // Month and year come from one reading of the local date. Two readings around midnight on 31
  // December could pair December with the new year.
  const QDate today = DateTime::now().toLocal().date();
  const EmployeeSalaryMonth closed =
      runTask(writer.books.salaryMonthOperations.closeSalaryMonth(employeeId, today.month(), today.year()),
              kSoakPayrollTimeoutMs);
  record(QStringLiteral("employee_salary_months"), closed.salaryMonthId, soakValueOf(closed), writer);
  return QStringLiteral("closed salary month ") + closed.salaryMonthId;
}

QString SoakActions::newExpense(const SoakWriter& writer) {
  QList<ExpenseLine> lines;
  // One or two lines, each with a whole amount from 10 to 99.
  const int count = 1 + below(2);
  for (int i = 0; i < count; ++i) {
    ExpenseLine line = ExpenseLine::create(uniqueName("Expense"), double(10 + below(90)));
    // The flag must be set before the append, which copies the line into the list.
    line.isSaved = true;
    lines << line;
  }
  const FactoryExpense expense = FactoryExpense::create(DateTime::now(), lines);
  runTask(writer.books.expenseOperations.addFactoryExpense(expense), kSoakPayrollTimeoutMs);
  for (const FactoryExpense& held : writer.books.factoryExpenses)
    if (held.factoryExpenseId == expense.factoryExpenseId) {
      record(QStringLiteral("factory_expenses"), held.factoryExpenseId, soakValueOf(held), writer);
      return QStringLiteral("new expense ") + held.factoryExpenseId;
    }
  return QStringLiteral("expense not made");
}

// The name goes in through a plain call with no task to wait for, and the value recorded is what
// the notifier holds right after it. The key is fixed, so each rename is recorded against the same
// settings row.
QString SoakActions::renameBusiness(const SoakWriter& writer) {
  const QString name = uniqueName("Shop");
  writer.books.settings.setAppName(name);
  record(kSoakSettingsTable, QStringLiteral("settings"), writer.books.appNameNotifier.value(), writer);
  return QStringLiteral("renamed the business ") + name;
}
