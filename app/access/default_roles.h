#pragma once

#include <QList>
#include <QString>

// The permission lists of the three standard roles, used for a role that has no permission
// links of its own.
namespace DefaultRoles {

// The keys of the role named `lowerCaseName` ("admin", "manager" or "viewer"); none for any other
// name. The comparison is exact: callers lower-case the name first.
QList<QString> getPermissionsForRole(const QString& lowerCaseName);

}  // namespace DefaultRoles
