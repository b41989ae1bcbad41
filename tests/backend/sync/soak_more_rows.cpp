/*
 * Turns payroll, expense, stock, price, access and settings records into rows of text under their
 * table and record id, once from a device's own data and once from the backend. Both ways end in
 * the same helper functions, so equal records give equal text and a difference between two places
 * is a difference in the data. The soak's ledger compares row values as plain strings, so a
 * changed format has to change for written and read values alike. The last function tells which
 * tables a user is able to read, given a test for the rights they hold.
 */
#include "soak_more_rows.h"

#include "common/run_task.h"
#include "remote/backend_client.h"
#include "remote/table_request.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"
#include "sync/sync_cursor.h"
#include "sync/table_gateway.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

QString soakMoreNumber(double value) { return QString::number(value, 'g', 12); }

// Deleted records are kept as rows, so a delete that reached only one place still shows. The last
// field adds the flag to the value: "Dye:40" becomes "Dye:40 deleted=1" once deleted. A table with
// no records gets no entry in the map at all, and a second record with the same key replaces the
// first.
template <class R>
void soakAddPlain(SoakTables& tables, const QString& table, const QString& key, const R& record, const QString& value) {
  tables[table].insert(key, SoakRow{value, record.deleted, value + QStringLiteral(" deleted=%1").arg(record.deleted)});
}

// The type and the source type go in as their numbers: type 1, product Dye, quantity 40, source
// type 2 and source p7 give "1 Dye 40 2 from p7".
QString soakMovementValue(const StockMovement& movement) {
  return QStringLiteral("%1 %2 %3 %4 from %5")
      .arg(int(movement.type))
      .arg(movement.productName, soakMoreNumber(movement.quantity))
      .arg(int(movement.sourceType))
      .arg(movement.sourceId);
}

QString soakPriceValue(const CustomerItemPrice& price) {
  return price.customerKey + QLatin1Char('/') + price.itemKey + QLatin1Char('=') + soakMoreNumber(price.price);
}

void soakAddPayroll(SoakTables& tables, const QList<Employee>& employees, const QList<AttendanceRecord>& attendance,
                    const QList<EmployeeSalaryMonth>& months, const QList<FactoryExpense>& expenses,
                    const QList<StockMovement>& movements, const QList<CustomerItemPrice>& prices) {
  for (const Employee& r : employees)
    soakAddPlain(tables, QStringLiteral("employees"), r.employeeId, r, soakValueOf(r));
  for (const AttendanceRecord& r : attendance)
    soakAddPlain(tables, QStringLiteral("attendance_records"), r.attendanceId, r, soakValueOf(r));
  for (const EmployeeSalaryMonth& r : months)
    soakAddPlain(tables, QStringLiteral("employee_salary_months"), r.salaryMonthId, r, soakValueOf(r));
  for (const FactoryExpense& r : expenses)
    soakAddPlain(tables, QStringLiteral("factory_expenses"), r.factoryExpenseId, r, soakValueOf(r));
  // A movement is never deleted: a reversal is a movement of its own.
  for (const StockMovement& r : movements) {
    const QString value = soakMovementValue(r);
    tables[QStringLiteral("stock_movements")].insert(r.movementId, SoakRow{value, false, value});
  }
  for (const CustomerItemPrice& r : prices)
    soakAddPlain(tables, QStringLiteral("customer_item_prices"), r.priceId, r, soakPriceValue(r));
}

// A link's value joins its role and its permission, and a user's value holds the role id and the
// active flag, as in "r1 active=1"; nothing else of the account takes part in the comparison.
void soakAddAccess(SoakTables& tables, const QList<Role>& roles, const QList<RolePermission>& links,
                   const QList<AppUser>& users) {
  for (const Role& r : roles) soakAddPlain(tables, QStringLiteral("roles"), r.roleId, r, r.name);
  for (const RolePermission& r : links)
    soakAddPlain(tables, QStringLiteral("role_permissions"), r.rolePermissionId, r,
                 r.roleId + QLatin1Char('/') + r.permissionName);
  for (const AppUser& r : users)
    soakAddPlain(tables, QStringLiteral("app_users"), r.userId, r,
                 r.roleId + QStringLiteral(" active=%1").arg(r.isActive));
}

// The settings are a single row with no id of their own here, so both sides file them under the
// same fixed key; otherwise they would never meet in a comparison.
void soakAddSettings(SoakTables& tables, const QString& appName) {
  tables[kSoakSettingsTable].insert(QStringLiteral("settings"), SoakRow{appName, false, appName});
}

}  // namespace

// A missing phone and an empty one give the same text: with a salary of 25000 both read
// "name//25000".
QString soakValueOf(const Employee& employee) {
  return employee.name + QLatin1Char('/') + employee.phone.value_or(QString()) + QLatin1Char('/') +
         soakMoreNumber(employee.monthlySalary);
}

// The day is taken in UTC, so the time zone of the machine can't change the text. A moment of
// 23:30 at two hours behind UTC counts for the next day.
QString soakValueOf(const AttendanceRecord& attendance) {
  return attendance.employeeId + QLatin1Char(' ') + attendance.date.toUtc().toIso8601String().left(10) +
         QLatin1Char(' ') + attendance.status;
}

QString soakValueOf(const EmployeeSalaryMonth& month) {
  return QStringLiteral("%1 %2-%3 %4").arg(month.employeeId).arg(month.year).arg(month.month).arg(month.status);
}

// The lines are sorted by their text, so the order in which a place returns them doesn't matter:
// Rent 500 and Fuel 20 give "Fuel:20,Rent:500" either way. Deleted lines are left out, a line
// without a value counts as 0, and an expense with no lines left gives an empty text.
QString soakValueOf(const FactoryExpense& expense) {
  QStringList lines;
  for (const ExpenseLine& line : expense.lines)
    if (!line.deleted) lines << line.name + QLatin1Char(':') + soakMoreNumber(line.expenseValue.value_or(0));
  std::sort(lines.begin(), lines.end());
  return lines.join(QLatin1Char(','));
}

// The payroll lists, prices and business name come from the books in memory, the movements and
// access records from the store. The books must therefore be up to date with the store before this
// is called, or the rows mix two states of the device.
void soakAddMoreTablesOf(SoakTables& tables, const AppState& books, LocalStorageService& store) {
  QList<CustomerItemPrice> prices;
  for (qsizetype i = 0; i < books.customerItemPrices.size(); ++i) prices << books.customerItemPrices.at(i);
  soakAddPayroll(tables, books.employees, books.attendanceRecords, books.salaryMonths, books.factoryExpenses,
                 store.loadStockMovements(), prices);
  // Starting from the epoch asks for whole tables rather than recent changes, so an old record
  // that differs is found too.
  const DateTime all = SyncCursorStore::epoch();
  soakAddAccess(tables, store.loadAllRolesForSync(all), store.loadAllRolePermissionsForSync(all),
                store.loadAllAppUsersForSync(all));
  soakAddSettings(tables, books.appNameNotifier.value());
}

// Each pull is waited for on its own, so the tables are not one snapshot: a device still sending
// meanwhile could leave them out of step with each other. The pulls are function arguments, whose
// order C++ leaves open, and nothing here relies on it.
void soakAddMoreBackendTables(SoakTables& tables, TableGateway& gateway, BackendClient& client,
                              const QString& ownerUid) {
  const DateTime all = SyncCursorStore::epoch();
  soakAddPayroll(tables, runTask(gateway.pullEmployees(ownerUid, all), 60000),
                 runTask(gateway.pullAttendanceRecords(ownerUid, all), 60000),
                 runTask(gateway.pullSalaryMonths(ownerUid, all), 60000),
                 runTask(gateway.pullFactoryExpenses(ownerUid, all), 60000),
                 runTask(gateway.pullStockMovements(ownerUid, all), 60000),
                 runTask(gateway.pullCustomerItemPrices(ownerUid, all), 60000));
  soakAddAccess(tables, runTask(gateway.pullRoles(ownerUid, all), 60000),
                runTask(gateway.pullRolePermissions(ownerUid, all), 60000),
                runTask(gateway.pullAppUsers(ownerUid, all), 60000));
  TableRequest request = client.from(kSoakSettingsTable);
  request.eq(QStringLiteral("owner_uid"), ownerUid);
  const QJsonArray rows = runTask(request.select(QStringLiteral("app_name")), 60000);
  // No row yet: nobody changed a setting, and every device shows the default.
  soakAddSettings(tables, rows.isEmpty() ? SettingsValues::kDefaultAppName
                                         : rows.first().toObject().value(QStringLiteral("app_name")).toString());
}

// Nine tables are listed whatever `holds` answers; the other six each need their own right. A user
// holding only expenses.view gets the nine and factory_expenses. The roles, their permissions and
// the users are not listed for anyone. The names must match those the rows are filed under above.
QStringList soakTablesReadBy(const std::function<bool(const QString&)>& holds) {
  static const QList<QPair<QString, QString>> readKeys{
      {QStringLiteral("employees"), QStringLiteral("employees.view")},
      {QStringLiteral("attendance_records"), QStringLiteral("attendance.view")},
      {QStringLiteral("employee_salary_months"), QStringLiteral("salary.view")},
      {QStringLiteral("factory_expenses"), QStringLiteral("expenses.view")},
      {QStringLiteral("stock_movements"), QStringLiteral("inventory.view")},
      {QStringLiteral("customer_item_prices"), QStringLiteral("sales.view")}};
  QStringList tables{QStringLiteral("parties"),   QStringLiteral("customers"),     QStringLiteral("sales"),
                     QStringLiteral("purchases"), QStringLiteral("payments"),      QStringLiteral("customer_payments"),
                     QStringLiteral("items"),     QStringLiteral("stock_batches"), kSoakSettingsTable};
  for (const auto& [table, key] : readKeys)
    if (holds(key)) tables << table;
  return tables;
}
