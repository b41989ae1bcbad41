#pragma once

// What the user administration decides without the store: how users are named and ordered, which
// roles may be assigned and how a user's role is named.

#include "records/app_user.h"
#include "records/role.h"

#include <QList>
#include <QString>

namespace UserAccessRules {

// The role name shown for a user on a per-credential role.
inline const QString kCredentialRoleName = QStringLiteral("Custom Role (QR)");
// The role name shown when no stored role matches the user's.
inline const QString kUnknownRoleName = QStringLiteral("Unknown");

// The user's name, or the e-mail when the user has none.
QString displayName(const AppUser& user);
// Ordered by display name in plain code-unit order (upper case before lower case).
QList<AppUser> sortedByDisplayName(QList<AppUser> users);
// A role made for one staff credential: never offered for assignment.
bool isCredentialRole(const Role& role);
// The roles a user may be given, in stored order.
QList<Role> assignableRoles(const QList<Role>& roles);
// The name shown for `roleId`: the first matching role's name, "Custom Role (QR)" for a
// per-credential role, "Unknown" when none matches.
QString roleNameFor(const QString& roleId, const QList<Role>& roles);

}  // namespace UserAccessRules
