/*
 * Defines the key strings as inline constants, one object each for the whole program, and declares
 * two ordered lists of them. Operation keys name what a user may do; an access key stands for a
 * module and is tied to operation keys by the table in permission_modules.cpp. The spelling
 * carries meaning: expandCreateImplications cuts a ".create" ending off and looks for sibling keys
 * in allPermissionKeys(), so a new key can be implied only once that list holds it.
 * PermissionService gives an owner fullPermissionKeys() when a build fails and checks an owner's
 * set against it on reload.
 */
#pragma once

#include <QList>
#include <QString>

// The access vocabulary: every permission key the application grants, derives or checks. A key
// is a resource, a dot and an action ("sales.create"), compared exactly (case-sensitive).
namespace PermissionKeys {

// The six module access keys, in module order.
inline const QString kPurchaseAccess = QStringLiteral("purchase.access");
// The word before the dot does not tell the module: "sales.access" and "sales.view" share it, but
// "purchase.access" covers "purchases.view" and "expense.access" covers "expenses.view".
// Membership comes from the module table, not from a prefix.
inline const QString kSalesAccess = QStringLiteral("sales.access");
inline const QString kInventoryAccess = QStringLiteral("inventory.access");
inline const QString kExpenseAccess = QStringLiteral("expense.access");
inline const QString kEmployeesAccess = QStringLiteral("employees.access");
// No operation key starts with "ledger."; this key is derived from "inventory.view" or
// "stock_batches.view".
inline const QString kLedgerAccess = QStringLiteral("ledger.access");

// The 44 operation keys, in catalogue order.
inline const QString kPartiesView = QStringLiteral("parties.view");
inline const QString kPartiesCreate = QStringLiteral("parties.create");
inline const QString kPartiesUpdate = QStringLiteral("parties.update");
inline const QString kPartiesDelete = QStringLiteral("parties.delete");
inline const QString kPurchasesView = QStringLiteral("purchases.view");
inline const QString kPurchasesCreate = QStringLiteral("purchases.create");
inline const QString kPurchasesUpdate = QStringLiteral("purchases.update");
inline const QString kPurchasesDelete = QStringLiteral("purchases.delete");
inline const QString kSalesView = QStringLiteral("sales.view");
inline const QString kSalesCreate = QStringLiteral("sales.create");
inline const QString kSalesUpdate = QStringLiteral("sales.update");
inline const QString kSalesDelete = QStringLiteral("sales.delete");
inline const QString kCustomersView = QStringLiteral("customers.view");
inline const QString kCustomersCreate = QStringLiteral("customers.create");
inline const QString kCustomersUpdate = QStringLiteral("customers.update");
inline const QString kCustomersDelete = QStringLiteral("customers.delete");
inline const QString kPaymentsView = QStringLiteral("payments.view");
// With no "payments.update" in the vocabulary, this key implies just "payments.view" and
// "payments.delete".
inline const QString kPaymentsCreate = QStringLiteral("payments.create");
inline const QString kPaymentsDelete = QStringLiteral("payments.delete");
inline const QString kCustomerPaymentsView = QStringLiteral("customer_payments.view");
// Implies "customer_payments.view" alone, its one sibling.
inline const QString kCustomerPaymentsCreate = QStringLiteral("customer_payments.create");
inline const QString kEmployeesView = QStringLiteral("employees.view");
inline const QString kEmployeesCreate = QStringLiteral("employees.create");
inline const QString kEmployeesUpdate = QStringLiteral("employees.update");
inline const QString kEmployeesDelete = QStringLiteral("employees.delete");
// Not implied by "employees.create", whose implications stop at view, update and delete.
inline const QString kEmployeesManage = QStringLiteral("employees.manage");
inline const QString kAttendanceView = QStringLiteral("attendance.view");
inline const QString kAttendanceMark = QStringLiteral("attendance.mark");
inline const QString kSalaryView = QStringLiteral("salary.view");
inline const QString kSalaryProcess = QStringLiteral("salary.process");
inline const QString kInventoryView = QStringLiteral("inventory.view");
inline const QString kInventoryUpdate = QStringLiteral("inventory.update");
inline const QString kInventoryAdjust = QStringLiteral("inventory.adjust");
inline const QString kStockBatchesView = QStringLiteral("stock_batches.view");
inline const QString kExpensesView = QStringLiteral("expenses.view");
inline const QString kExpensesCreate = QStringLiteral("expenses.create");
inline const QString kExpensesDelete = QStringLiteral("expenses.delete");
// The settings and admin keys belong to no module, so holding them derives no module access. The
// guest offline session gets "settings.view" and "settings.edit" because
// offlineBusinessPermissions() adds them by name.
inline const QString kSettingsView = QStringLiteral("settings.view");
inline const QString kSettingsEdit = QStringLiteral("settings.edit");
inline const QString kSettingsManageUsers = QStringLiteral("settings.manage_users");
inline const QString kSettingsManageRoles = QStringLiteral("settings.manage_roles");
inline const QString kAdminManageUsers = QStringLiteral("admin.manage_users");
inline const QString kAdminManageRoles = QStringLiteral("admin.manage_roles");
inline const QString kAdminViewAuditLogs = QStringLiteral("admin.view_audit_logs");

// The 44 operation keys in catalogue order.
const QList<QString>& allPermissionKeys();
// The six access keys followed by the 44 operation keys: the owner's set and the "admin" role's
// default list.
const QList<QString>& fullPermissionKeys();

}  // namespace PermissionKeys
