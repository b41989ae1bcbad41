/*
 * Holds the catalogue of permission keys as two lists, each built on first use and then returned
 * by reference. The full list puts the six module access keys before the 44 others, 50 in all. The
 * owner's permissions are taken from it, and override rows are stored in its order.
 */
#include "access/permission_keys.h"

namespace PermissionKeys {

const QList<QString>& allPermissionKeys() {
  // A key missing here is also missing from the full list, so the owner would not hold it and no
  // override could be stored for it.
  static const QList<QString> keys{
      kPartiesView,         kPartiesCreate,        kPartiesUpdate,
      kPartiesDelete,       kPurchasesView,        kPurchasesCreate,
      kPurchasesUpdate,     kPurchasesDelete,      kSalesView,
      kSalesCreate,         kSalesUpdate,          kSalesDelete,
      kCustomersView,       kCustomersCreate,      kCustomersUpdate,
      kCustomersDelete,     kPaymentsView,         kPaymentsCreate,
      kPaymentsDelete,      kCustomerPaymentsView, kCustomerPaymentsCreate,
      kEmployeesView,       kEmployeesCreate,      kEmployeesUpdate,
      kEmployeesDelete,     kEmployeesManage,      kAttendanceView,
      kAttendanceMark,      kSalaryView,           kSalaryProcess,
      kInventoryView,       kInventoryUpdate,      kInventoryAdjust,
      kStockBatchesView,    kExpensesView,         kExpensesCreate,
      kExpensesDelete,      kSettingsView,         kSettingsEdit,
      kSettingsManageUsers, kSettingsManageRoles,  kAdminManageUsers,
      kAdminManageRoles,    kAdminViewAuditLogs,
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
