/*
 * Drives the employee operations of the state and checks what each leaves behind in the held list,
 * in the store and in the refusal text. An operation goes through `runTask` when it must succeed,
 * or through `refusal`, which gives the message and is empty on success. The cases cover the rules
 * on names and salaries, what an edit may change, what a delete takes with it, the permission
 * checks and the order of the active list.
 */
#include "unit/state/staff_fixture.h"

#include <cmath>
#include <limits>

namespace {

using EmployeeOperationsTest = StaffTest;

TEST_F(EmployeeOperationsTest, NamesAreUniqueAmongLiveEmployeesIgnoringCase) {
  // Hired and deleted first: `ali` equals `Ali` when case is ignored, so the second hire succeeds
  // only while the clash check skips deleted employees.
  const Employee oldAli = hire(QStringLiteral("ali"));
  runTask(state->employeeOperations.deleteEmployee(oldAli.employeeId));
  const Employee ali = hire(QStringLiteral("Ali"));  // the only other one is deleted

  struct Case {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"ALI", "Invalid argument(s): Employee \"ALI\" already exists"},
      {"   ", "Invalid argument(s): Employee name cannot be empty"},
      {"a/b", "Invalid argument(s): Name cannot contain \"/\""},
      {"Ali ", ""},  // names are not trimmed
  };
  // An accepted employee stays for the cases after it, and only the last, `Ali ` with its space,
  // is accepted. Three spaces are refused as empty although no name is trimmed, so blankness is
  // judged apart from the name that is kept.
  for (const Case& c : cases) {
    Employee employee = Employee::create(QString::fromLatin1(c.name), kOwner, std::nullopt, 1000);
    EXPECT_EQ(refusal(state->employeeOperations.addEmployee(employee)), QString::fromLatin1(c.refusal)) << c.name;
  }

  const Employee bilal = hire(QStringLiteral("Bilal"));
  EXPECT_EQ(refusal(state->employeeOperations.updateEmployee(bilal.copyWith(QStringLiteral("aLi"), std::nullopt, 1))),
            "Invalid argument(s): Employee \"aLi\" already exists");
  // Renaming an employee to its own name in another case is no clash.
  EXPECT_EQ(refusal(state->employeeOperations.updateEmployee(ali.copyWith(QStringLiteral("ALI"), std::nullopt, 1))),
            QString());
  // The new spelling must be taken over, not dropped because it matches the old name without case.
  EXPECT_EQ(state->employeeOperations.getEmployeeById(ali.employeeId)->name, "ALI");

  // A new name on an edit meets the same rules as an added one, and a refused edit keeps the name.
  for (const char* renamed : {"   ", "a/b"}) {
    EXPECT_NE(refusal(state->employeeOperations.updateEmployee(
                  bilal.copyWith(QString::fromLatin1(renamed), std::nullopt, 1))),
              QString())
        << renamed;
    // Read from the store, so an edit that wrote first and was refused afterwards would show here.
    EXPECT_EQ(store().getByKey<Employee>(bilal.employeeId)->name, "Bilal");
  }

  // The name and salary are valid, so only the id, which was never added, is left to refuse.
  Employee stranger = Employee::create(QStringLiteral("X"), kOwner, std::nullopt, 1);
  EXPECT_EQ(refusal(state->employeeOperations.updateEmployee(stranger)), "Invalid argument(s): Employee not found");
}

// A salary that is not a finite number of 0 or more is refused on adding and on editing, and
// nothing is held or stored.
TEST_F(EmployeeOperationsTest, ASalaryMustBeAFiniteNumberOfZeroOrMore) {
  const Employee ali = hire(QStringLiteral("Ali"));
  // The two rules need separate checks: infinity is not below 0, and NaN compares false with
  // everything, so a bare `< 0` test would let both through.
  const struct {
    const char* name;
    double salary;
    const char* refusal;
  } cases[] = {
      {"not a number", std::nan(""), "Invalid argument(s): Monthly salary must be a finite number"},
      {"infinite", std::numeric_limits<double>::infinity(), "Invalid argument(s): Monthly salary must be a finite number"},
      {"negative", -5000, "Invalid argument(s): Monthly salary must be greater than or equal to 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name can be reused in each pass because the add is refused every time and leaves no
    // employee to clash with.
    Employee employee = Employee::create(QStringLiteral("Bilal"), kOwner, std::nullopt, c.salary);
    EXPECT_EQ(refusal(state->employeeOperations.addEmployee(employee)), QString::fromLatin1(c.refusal));
    EXPECT_FALSE(state->employeeOperations.getEmployeeById(employee.employeeId));
    EXPECT_FALSE(store().containsKey<Employee>(employee.employeeId));
    EXPECT_EQ(refusal(state->employeeOperations.updateEmployee(ali.copyWith(ali.name, std::nullopt, c.salary))),
              QString::fromLatin1(c.refusal));
    EXPECT_EQ(state->employeeOperations.getEmployeeById(ali.employeeId)->monthlySalary, 30000);
    EXPECT_EQ(store().getByKey<Employee>(ali.employeeId)->monthlySalary, 30000);
  }
  // Nothing is a salary too.
  EXPECT_EQ(refusal(state->employeeOperations.updateEmployee(ali.copyWith(ali.name, std::nullopt, 0))), QString());
}

TEST_F(EmployeeOperationsTest, AnEditCanClearThePhone) {
  // It starts with a phone, or an edit that ignored the empty optional would pass as well.
  Employee employee = Employee::create(QStringLiteral("Ali"), kOwner, QStringLiteral("0300 1234567"), 30000);
  runTask(state->employeeOperations.addEmployee(employee));
  // The edit dialog's emptied phone field.
  runTask(state->employeeOperations.updateEmployee(employee.copyWith(QStringLiteral("Ali"), std::nullopt, 32000)));
  const std::optional<Employee> stored = store().getByKey<Employee>(employee.employeeId);
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(stored->phone.has_value());
  EXPECT_EQ(stored->monthlySalary, 32000);
  EXPECT_FALSE(state->employeeOperations.getEmployeeById(employee.employeeId)->phone.has_value());
}

TEST_F(EmployeeOperationsTest, DeletingAnEmployeeSoftDeletesItsHistory) {
  const Employee ali = hire(QStringLiteral("Ali"));
  const Employee bilal = hire(QStringLiteral("Bilal"));
  mark(ali, QDate(2026, 3, 9), QStringLiteral("present"));
  mark(bilal, QDate(2026, 3, 9), QStringLiteral("present"));
  runTask(state->salaryMonthOperations.closeSalaryMonth(ali.employeeId, 2, 2026));
  // Writes still queued from the setup must end before the counters are watched, or their entries
  // would land in `raised` and break the exact comparison below.
  drainWrites();
  watchCounters();
  sync.requested.clear();

  runTask(state->employeeOperations.deleteEmployee(ali.employeeId));
  // The whole cascade is announced once and asks for one sync, although attendance and salary rows
  // change too.
  EXPECT_EQ(raised, QStringList{"employees"});
  EXPECT_EQ(sync.requested, QStringList{kOwner});
  EXPECT_FALSE(state->employeeOperations.getEmployeeById(ali.employeeId).has_value());
  EXPECT_TRUE(state->employees[0].deleted);  // held, flagged, until the next load
  EXPECT_FALSE(state->employees[0].isActive);
  // The comparison works both ways: rows of Ali must be deleted and those of Bilal must not.
  for (const AttendanceRecord& record : storedRows<AttendanceRecord>())
    EXPECT_EQ(record.deleted, record.employeeId == ali.employeeId);
  for (const EmployeeSalaryMonth& sheet : storedRows<EmployeeSalaryMonth>())
    EXPECT_EQ(sheet.deleted, sheet.employeeId == ali.employeeId);
  EXPECT_TRUE(storedSheets(ali.employeeId).isEmpty());
  // No month was closed for Bilal; this sheet comes from the recount that the attendance mark
  // started.
  EXPECT_EQ(storedSheets(bilal.employeeId).size(), 1);

  // An id that matches no live employee changes nothing.
  raised.clear();
  // The record is still held with its flag, so this reaches the check for deleted employees, not
  // just an unknown id.
  runTask(state->employeeOperations.deleteEmployee(ali.employeeId));
  EXPECT_TRUE(raised.isEmpty());
}

TEST_F(EmployeeOperationsTest, PermissionsComeFirst) {
  session.grantedPermissions = QSet<QString>{};
  // The empty name would be refused too, so getting the permission message shows that permissions
  // are checked before the fields.
  Employee employee = Employee::create(QStringLiteral(""), kOwner, std::nullopt, 1);
  EXPECT_EQ(refusal(state->employeeOperations.addEmployee(employee)), "Bad state: Permission denied: employees.create");
  EXPECT_EQ(refusal(state->employeeOperations.deleteEmployee(QStringLiteral("none"))),
            "Bad state: Permission denied: employees.delete");
  EXPECT_EQ(refusal(state->attendanceOperations.markAttendanceToday(QStringLiteral("none"))),
            "Bad state: Permission denied: attendance.mark");
  EXPECT_EQ(refusal(state->salaryMonthOperations.markSalaryAsPaid(QStringLiteral("none"))),
            "Bad state: Permission denied: salary.process");
  session.authenticated = false;
  // The permissions are still empty, so this message shows that the sign-in check precedes them.
  EXPECT_EQ(refusal(state->employeeOperations.updateEmployee(employee)), "Bad state: Authentication required.");
  // Guest mode checks nothing.
  state->offlineMode = true;
  // A guest still has to meet the name rules, so the empty name is replaced before the add.
  employee.name = QStringLiteral("Guest Ali");
  EXPECT_EQ(refusal(state->employeeOperations.addEmployee(employee)), QString());
}

TEST_F(EmployeeOperationsTest, ActiveEmployeesByNameCodeUnitOrder) {
  hire(QStringLiteral("bilal"));
  const Employee zara = hire(QStringLiteral("Zara"));
  hire(QStringLiteral("Ali"));
  Employee inactive = zara.copyWith(QStringLiteral("Zara"), std::nullopt, 1);
  inactive.isActive = false;
  hire(QStringLiteral("Omar"));
  runTask(state->employeeOperations.updateEmployee(inactive));
  // Upper case sorts before lower case by code unit (`O` is 0x4F, `b` is 0x62), so Omar precedes
  // bilal; ignoring case would swap them. Zara is inactive and left out.
  QStringList names;
  for (const Employee& employee : state->employeeOperations.getActiveEmployees()) names << employee.name;
  EXPECT_EQ(names, (QStringList{"Ali", "Omar", "bilal"}));
}

}  // namespace
