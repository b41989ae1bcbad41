/*
 * Answers a standard role's name with its permission keys. The manager and viewer lists are built
 * on the first call and kept, while admin takes whatever fullPermissionKeys answers, so a change
 * there reaches admin but not the other two.
 */
#include "access/default_roles.h"

#include "access/permission_keys.h"

namespace DefaultRoles {

QList<QString> getPermissionsForRole(const QString& lowerCaseName) {
  using namespace PermissionKeys;
  // Payments, customer payments and expenses can be created but not updated; salary, stock batches
  // and settings are view only.
  static const QList<QString> manager{
      kPartiesView,
      kPartiesCreate,
      kPartiesUpdate,
      kPurchasesView,
      kPurchasesCreate,
      kPurchasesUpdate,
      kSalesView,
      kSalesCreate,
      kSalesUpdate,
      kCustomersView,
      kCustomersCreate,
      kCustomersUpdate,
      kPaymentsView,
      kPaymentsCreate,
      kCustomerPaymentsView,
      kCustomerPaymentsCreate,
      kEmployeesView,
      kEmployeesCreate,
      kEmployeesUpdate,
      kAttendanceView,
      kAttendanceMark,
      kSalaryView,
      kInventoryView,
      kInventoryUpdate,
      kInventoryAdjust,
      kStockBatchesView,
      kExpensesView,
      kExpensesCreate,
      kSettingsView,
  };
  // Each key here is also in the manager's list; the salary, stock batch and settings views are
  // left out.
  static const QList<QString> viewer{
      kPartiesView,          kPurchasesView, kSalesView,      kCustomersView, kPaymentsView,
      kCustomerPaymentsView, kEmployeesView, kAttendanceView, kInventoryView, kExpensesView,
  };
  if (lowerCaseName == QLatin1String("admin")) return fullPermissionKeys();
  if (lowerCaseName == QLatin1String("manager")) return manager;
  if (lowerCaseName == QLatin1String("viewer")) return viewer;
  return {};
}

}  // namespace DefaultRoles
