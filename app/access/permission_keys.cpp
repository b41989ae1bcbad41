#include "access/permission_keys.h"

namespace PermissionKeys {

const QList<QString>& allPermissionKeys() {
  static const QList<QString> keys{
      "parties.view",
      "parties.create",
      "parties.update",
      "parties.delete",
      "purchases.view",
      "purchases.create",
      "purchases.update",
      "purchases.delete",
      "sales.view",
      "sales.create",
      "sales.update",
      "sales.delete",
      "customers.view",
      "customers.create",
      "customers.update",
      "customers.delete",
      "payments.view",
      "payments.create",
      "payments.delete",
      "customer_payments.view",
      "customer_payments.create",
      "employees.view",
      "employees.create",
      "employees.update",
      "employees.delete",
      "employees.manage",
      "attendance.view",
      "attendance.mark",
      "salary.view",
      "salary.process",
      "inventory.view",
      "inventory.update",
      "inventory.adjust",
      "stock_batches.view",
      "expenses.view",
      "expenses.create",
      "expenses.delete",
      "settings.view",
      "settings.edit",
      "settings.manage_users",
      "settings.manage_roles",
      "admin.manage_users",
      "admin.manage_roles",
      "admin.view_audit_logs",
  };
  return keys;
}

const QList<QString>& fullPermissionKeys() {
  static const QList<QString> keys = [] {
    QList<QString> all{kPurchaseAccess, kSalesAccess,     kInventoryAccess,
                       kExpenseAccess,  kEmployeesAccess, kLedgerAccess};
    all.append(allPermissionKeys());
    return all;
  }();
  return keys;
}

}  // namespace PermissionKeys
