#pragma once

// The business state of "owner-1" on a fixed day, with helpers to hire employees, read the
// stored staff rows and wait for the salary recounts that attendance changes start.

#include "base/errors.h"
#include "domain/periods/filter_range.h"
#include "store/local_storage_service.h"
#include "unit/state/state_fixture.h"

class StaffTest : public StateTest {
protected:
  static inline const QString kOwner = QStringLiteral("owner-1");

  void SetUp() override {
    StateTest::SetUp();
    setToday(QDate(2026, 3, 10));  // a Tuesday
    store().setScope(kOwner);
    state->scopeOwnerUid = kOwner;
    session.owner = kOwner;
  }
  void TearDown() override {
    drainWrites();
    Clock::reset();
    StateTest::TearDown();
  }

  // The clock stands at 10:00 on that day.
  static void setToday(const QDate& day) { Clock::setFixed(DateTime::local(day.year(), day.month(), day.day(), 10)); }
  static DateTime on(const QDate& day, int hour = 0) {
    return DateTime::local(day.year(), day.month(), day.day(), hour);
  }

  Employee hire(const QString& name, const QDate& joinDay = QDate(2025, 1, 6), double salary = 30000) {
    Employee employee = Employee::create(name, kOwner, std::nullopt, salary);
    employee.joinDate = on(joinDay, 9);
    runTask(state->employeeOperations.addEmployee(employee));
    return *state->employeeOperations.getEmployeeById(employee.employeeId);
  }

  AttendanceRecord mark(const Employee& employee, const QDate& day, const QString& status,
                        std::optional<QString> reason = std::nullopt) {
    return runTask(
        state->attendanceOperations.markAttendanceForDate(on(day, 15), employee.employeeId, status, std::move(reason)));
  }

  // Runs an empty write: every write queued before it, the started recounts included, has ended.
  void drainWrites() {
    LocalStep nothing = [](WriteContext) -> Task<> { co_return; };
    runTask(state->writes().direct(std::nullopt, std::move(nothing)));
  }

  // The text form of the error the operation fails with; empty when it succeeds.
  template <class T>
  static QString refusal(Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const AppError& error) {
      return error.toString();
    }
    return QString();
  }

  QList<EmployeeSalaryMonth> storedSheets(const QString& employeeId) {
    QList<EmployeeSalaryMonth> sheets;
    for (const EmployeeSalaryMonth& sheet : store().findAll<EmployeeSalaryMonth>({}))
      if (sheet.employeeId == employeeId && !sheet.deleted) sheets.append(sheet);
    return sheets;
  }
  template <class R>
  QList<R> storedRows() {
    return store().findAll<R>({});
  }
};
