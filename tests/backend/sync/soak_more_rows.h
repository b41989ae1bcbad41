#pragma once

// The rows of the convergence soak beyond the first eight tables: employees, attendance, salary
// months, factory expenses, stock movements, remembered customer prices, the access rows (roles,
// their permission links, the users) and the owner's settings row, reduced the way soak_rows.h
// reduces the others, as a device holds them and as the backend does.

#include "soak_rows.h"

#include <QString>
#include <QStringList>

#include <functional>

class AppState;
class BackendClient;
class LocalStorageService;
class TableGateway;
struct AttendanceRecord;
struct Employee;
struct EmployeeSalaryMonth;
struct FactoryExpense;

QString soakValueOf(const Employee& employee);
QString soakValueOf(const AttendanceRecord& attendance);
QString soakValueOf(const EmployeeSalaryMonth& month);
QString soakValueOf(const FactoryExpense& expense);

// The table that holds the owner's settings row, one row per owner under the key "settings".
inline const QString kSoakSettingsTable = QStringLiteral("user_settings");

// Adds the device's rows of these tables (the access rows from its store) to `tables`.
void soakAddMoreTablesOf(SoakTables& tables, const AppState& books, LocalStorageService& store);
// Adds the backend's rows of these tables for the owner.
void soakAddMoreBackendTables(SoakTables& tables, TableGateway& gateway, BackendClient& client,
                              const QString& ownerUid);

// The tables a staff session reads: a staff device is compared on these only. `holds` answers
// whether the session holds a permission key.
QStringList soakTablesReadBy(const std::function<bool(const QString&)>& holds);
