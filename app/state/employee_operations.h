#pragma once

// The staff list's employees: add, edit and soft-delete (with the employee's attendance and
// salary sheets), and the lookups the staff screens use.
//
// Staff data is written directly: no command row and no review, for owners and staff sessions
// alike. Every write runs in its own turn of the write queue, checks its permission first,
// stores in one commit, changes the held lists after the commit, raises the employees counter
// and requests a synchronisation.

#include "async/task.h"
#include "records/employee.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <optional>

class AppState;

class EmployeeOperations {
public:
  explicit EmployeeOperations(AppState& state) : state_(state) {}

  // "employees.create". Refuses an invalid name and a name a live employee already has (compared
  // lower-cased).
  Task<> addEmployee(Employee employee);
  // "employees.update". Replaces the live employee with the same id; a changed name must meet the
  // add rules and not be another live employee's.
  Task<> updateEmployee(Employee employee);
  // "employees.delete". An id that matches no live employee changes nothing.
  Task<> deleteEmployee(QString employeeId);

  // The live employee with that id.
  std::optional<Employee> getEmployeeById(const QString& employeeId) const;
  // The live, active employees ordered by name (code unit by code unit).
  QList<Employee> getActiveEmployees() const;

private:
  Task<> addLocal(WriteContext write, Employee employee);
  Task<> updateLocal(WriteContext write, Employee employee);
  Task<> deleteLocal(WriteContext write, QString employeeId);

  // A name that is not blank, at most 100 code units and without "/" (ArgumentError otherwise).
  static void requireSoundName(const QString& name);
  // A monthly salary that is a finite number, 0 or more (ArgumentError otherwise).
  static void requireSoundSalary(const Employee& employee);
  // Throws the "already exists" refusal when a live employee other than `exceptId` has the name.
  void requireUniqueName(const QString& name, const QString& exceptId) const;
  qsizetype findLiveIndex(const QString& employeeId) const;

  AppState& state_;
};
