/*
 * Adds, edits and soft-deletes employees in the held list and the local store, and answers lookups
 * from the held list alone. Each public write wraps its local step in a closure and hands it to
 * the write frame, which supplies the write context the step commits through. The local steps
 * check first, then store, then change the held lists, and last announce the change and ask for a
 * synchronisation. An exception before or during the commit therefore leaves the held lists as
 * they were. Lookups and name checks pass over soft-deleted employees.
 */
#include "state/employee_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "domain/validators.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"

#include <algorithm>

namespace {

QString alreadyExists(const QString& name) {
  return QStringLiteral("Employee \"") + name + QStringLiteral("\" already exists");
}

// The live held rows of an employee, soft-deleted at `now`, with their places in the list.
template <class R>
struct DeletedRows {
  QList<qsizetype> positions;
  QList<R> rows;
};

// Works on copies and leaves `held` untouched, so nothing changes in memory before the commit.
// Rows already deleted are skipped and keep their earlier deletion time: with rows of employees A,
// B, A where the last is already deleted, deleting A yields position 0 only.
template <class R>
DeletedRows<R> deleteRowsOfEmployee(const QList<R>& held, const QString& employeeId, const DateTime& now) {
  DeletedRows<R> deleted;
  for (qsizetype i = 0; i < held.size(); ++i) {
    if (held[i].deleted || held[i].employeeId != employeeId) continue;
    R row = held[i];
    row.deleted = true;
    row.deletedAt = now;
    row.updatedAt = now;
    deleted.positions.append(i);
    deleted.rows.append(row);
  }
  return deleted;
}

// The positions are plain indexes, so `held` must be the list they were taken from, with nothing
// inserted or removed since.
template <class R>
void holdDeletedRows(QList<R>& held, const DeletedRows<R>& deleted) {
  for (qsizetype i = 0; i < deleted.positions.size(); ++i) held[deleted.positions[i]] = deleted.rows[i];
}

}  // namespace

Task<> EmployeeOperations::addEmployee(Employee employee) {
  LocalStep step = [this, employee](WriteContext write) { return addLocal(std::move(write), employee); };
  co_await state_.writes().direct(std::nullopt, std::move(step));
}

Task<> EmployeeOperations::updateEmployee(Employee employee) {
  LocalStep step = [this, employee](WriteContext write) { return updateLocal(std::move(write), employee); };
  co_await state_.writes().direct(std::nullopt, std::move(step));
}

Task<> EmployeeOperations::deleteEmployee(QString employeeId) {
  LocalStep step = [this, employeeId](WriteContext write) { return deleteLocal(std::move(write), employeeId); };
  co_await state_.writes().direct(std::nullopt, std::move(step), WriteRoom::reserve);
}

Task<> EmployeeOperations::addLocal(WriteContext write, Employee employee) {
  state_.writes().requirePermission(PermissionKeys::kEmployeesCreate);
  requireSoundName(employee.name);
  requireSoundSalary(employee);
  requireUniqueName(employee.name, QString());
  // Whatever owner the caller filled in is replaced by the current scope's.
  employee.ownerUid = state_.scopeOwnerUid.value_or(QString());
  employee.touch();
  write.commit([&] { state_.storage().upsertEmployee(employee); });
  state_.employees.append(employee);
  state_.notifyEmployeesChanged();
  state_.requestCloudSync();
  co_return;
}

Task<> EmployeeOperations::updateLocal(WriteContext write, Employee employee) {
  state_.writes().requirePermission(PermissionKeys::kEmployeesUpdate);
  // The index stays good down to the assignment below because the step does not suspend in
  // between; a `co_await` added there would call for a new lookup.
  const qsizetype index = findLiveIndex(employee.employeeId);
  if (index < 0) throw ArgumentError(QStringLiteral("Employee not found"));
  requireSoundSalary(employee);
  // A new name meets the rules an added one does; a name stored before them stays editable.
  if (employee.name != state_.employees[index].name) {
    // The comparison above is exact, so changing "Sara" to "SARA" counts as a new name; passing
    // the employee's own id keeps the lower-cased check from refusing it as a duplicate of itself.
    requireSoundName(employee.name);
    requireUniqueName(employee.name, employee.employeeId);
  }
  employee.touch();
  write.commit([&] { state_.storage().upsertEmployee(employee); });
  state_.employees[index] = employee;
  state_.notifyEmployeesChanged();
  state_.requestCloudSync();
  co_return;
}

Task<> EmployeeOperations::deleteLocal(WriteContext write, QString employeeId) {
  state_.writes().requirePermission(PermissionKeys::kEmployeesDelete);
  const qsizetype index = findLiveIndex(employeeId);
  // A repeated delete ends here without an error, whereas an update of an unknown id throws.
  if (index < 0) co_return;
  Employee employee = state_.employees[index];
  employee.softDelete();
  const DateTime now = DateTime::now();
  // The employee's history goes with it, soft-deleted at the same moment.
  DeletedRows<AttendanceRecord> records = deleteRowsOfEmployee(state_.attendanceRecords, employeeId, now);
  DeletedRows<EmployeeSalaryMonth> sheets = deleteRowsOfEmployee(state_.salaryMonths, employeeId, now);
  // The employee and the history rows are stored through the same commit, and a list with no rows
  // to delete is not sent to the store.
  write.commit([&] {
    LocalStorageService& store = state_.storage();
    store.upsertEmployee(employee);
    if (!records.rows.isEmpty()) store.upsertAttendanceRecords(records.rows);
    if (!sheets.rows.isEmpty()) store.upsertSalaryMonths(sheets.rows);
  });
  state_.employees[index] = employee;
  holdDeletedRows(state_.attendanceRecords, records);
  holdDeletedRows(state_.salaryMonths, sheets);
  state_.notifyEmployeesChanged();
  state_.requestCloudSync();
}

std::optional<Employee> EmployeeOperations::getEmployeeById(const QString& employeeId) const {
  const qsizetype index = findLiveIndex(employeeId);
  if (index < 0) return std::nullopt;
  // Hands out a copy, so changing the result does not alter the held employee.
  return state_.employees[index];
}

QList<Employee> EmployeeOperations::getActiveEmployees() const {
  QList<Employee> active;
  for (const Employee& employee : state_.employees)
    if (!employee.deleted && employee.isActive) active.append(employee);
  // The order is case-sensitive, so "Zed" comes before "adam" (Z is 90, a is 97). Employees with
  // equal names keep their order in the held list.
  std::stable_sort(active.begin(), active.end(),
                   [](const Employee& a, const Employee& b) { return QString::compare(a.name, b.name) < 0; });
  return active;
}

void EmployeeOperations::requireSoundName(const QString& name) {
  if (const std::optional<QString> refusal = Validators::validateEmployeeName(name)) throw ArgumentError(*refusal);
}

void EmployeeOperations::requireSoundSalary(const Employee& employee) {
  if (const std::optional<QString> refusal =
          Validators::validateAmount(employee.monthlySalary, QStringLiteral("Monthly salary")))
    throw ArgumentError(*refusal);
}

// A soft-deleted employee's name is free to use again. The refusal quotes the name as typed, not
// its lower-cased form.
void EmployeeOperations::requireUniqueName(const QString& name, const QString& exceptId) const {
  const QString lowered = name.toLower();
  for (const Employee& other : state_.employees)
    if (!other.deleted && other.employeeId != exceptId && other.name.toLower() == lowered)
      throw ArgumentError(alreadyExists(name));
}

// Gives -1 when no live employee matches, which callers must test before indexing.
qsizetype EmployeeOperations::findLiveIndex(const QString& employeeId) const {
  for (qsizetype i = 0; i < state_.employees.size(); ++i)
    if (!state_.employees[i].deleted && state_.employees[i].employeeId == employeeId) return i;
  return -1;
}
