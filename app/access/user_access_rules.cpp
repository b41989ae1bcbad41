/*
 * Pure rules over lists already loaded: naming and ordering users, and telling ordinary roles from
 * per-credential ones by their name prefix.
 */
#include "access/user_access_rules.h"

#include "access/staff_role_service.h"

#include <algorithm>

namespace UserAccessRules {

// A name of spaces only counts as none; any other name is returned untrimmed, so leading spaces
// affect the order.
QString displayName(const AppUser& user) {
  return user.name && !user.name->trimmed().isEmpty() ? *user.name : user.email;
}

QList<AppUser> sortedByDisplayName(QList<AppUser> users) {
  std::stable_sort(users.begin(), users.end(), [](const AppUser& a, const AppUser& b) {
    return QString::compare(displayName(a), displayName(b), Qt::CaseSensitive) < 0;
  });
  return users;
}

// The retail prefix itself begins with this one, so a single test covers both kinds of
// per-credential role.
bool isCredentialRole(const Role& role) { return role.name.startsWith(StaffRoleService::kCustomRolePrefix); }

QList<Role> assignableRoles(const QList<Role>& roles) {
  QList<Role> assignable;
  for (const Role& role : roles)
    if (!isCredentialRole(role)) assignable.append(role);
  return assignable;
}

QString roleNameFor(const QString& roleId, const QList<Role>& roles) {
  const auto found = std::find_if(roles.begin(), roles.end(), [&](const Role& role) { return role.roleId == roleId; });
  if (found == roles.end()) return kUnknownRoleName;
  return isCredentialRole(*found) ? kCredentialRoleName : found->name;
}

}  // namespace UserAccessRules
