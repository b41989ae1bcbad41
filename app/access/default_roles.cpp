#include "access/default_roles.h"

#include "access/permission_keys.h"

namespace DefaultRoles {

QList<QString> getPermissionsForRole(const QString& lowerCaseName) {
  static const QList<QString> manager{
      "parties.view",
      "parties.create",
      "parties.update",
      "purchases.view",
      "purchases.create",
      "purchases.update",
      "sales.view",
      "sales.create",
      "sales.update",
      "customers.view",
      "customers.create",
      "customers.update",
      "payments.view",
      "payments.create",
      "customer_payments.view",
      "customer_payments.create",
      "employees.view",
      "employees.create",
      "employees.update",
      "attendance.view",
      "attendance.mark",
      "salary.view",
      "inventory.view",
      "inventory.update",
      "inventory.adjust",
      "stock_batches.view",
      "expenses.view",
      "expenses.create",
      "settings.view",
  };
  static const QList<QString> viewer{
      "parties.view",           "purchases.view", "sales.view",      "customers.view", "payments.view",
      "customer_payments.view", "employees.view", "attendance.view", "inventory.view", "expenses.view",
  };
  if (lowerCaseName == QLatin1String("admin")) return PermissionKeys::fullPermissionKeys();
  if (lowerCaseName == QLatin1String("manager")) return manager;
  if (lowerCaseName == QLatin1String("viewer")) return viewer;
  return {};
}

}  // namespace DefaultRoles
