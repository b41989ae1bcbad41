#pragma once

#include <QList>
#include <QString>

// The access vocabulary: every permission key the application grants, derives or checks. A key
// is a resource, a dot and an action ("sales.create"), compared exactly (case-sensitive).
namespace PermissionKeys {

// The six module access keys, in module order.
inline const QString kPurchaseAccess = QStringLiteral("purchase.access");
inline const QString kSalesAccess = QStringLiteral("sales.access");
inline const QString kInventoryAccess = QStringLiteral("inventory.access");
inline const QString kExpenseAccess = QStringLiteral("expense.access");
inline const QString kEmployeesAccess = QStringLiteral("employees.access");
inline const QString kLedgerAccess = QStringLiteral("ledger.access");

// The 44 operation keys in catalogue order.
const QList<QString>& allPermissionKeys();
// The six access keys followed by the 44 operation keys: the owner's set and the "admin" role's
// default list.
const QList<QString>& fullPermissionKeys();

}  // namespace PermissionKeys
