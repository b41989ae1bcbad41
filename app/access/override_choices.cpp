/*
 * Converts stored override rows into choices and choices back into rows, and arranges the
 * permission keys in titled groups. replacementRows() takes the choices together with the stored
 * rows, so that a key stored before keeps its identity. Its result is the complete list, not a
 * difference: a key without a row in it follows the role.
 */
#include "access/override_choices.h"

#include "access/permission_keys.h"
#include "access/permission_modules.h"
#include "base/ids.h"

#include <algorithm>

namespace {

OverrideGroup sortedGroup(const QString& title, QList<QString> keys) {
  std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
  // std::unique drops only equal neighbours, so the sort has to come first.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return {title, keys};
}

// The group titles differ from the module titles only for expenses.
QString groupTitleOf(const PermissionModuleDefinition& module) {
  return module.accessPermission == PermissionKeys::kExpenseAccess ? QStringLiteral("Expenses") : module.title;
}

// The stored row of each key: the later of two live rows of one key wins.
QHash<QString, UserPermissionOverride> rowsByKey(const QList<UserPermissionOverride>& stored) {
  QHash<QString, UserPermissionOverride> byKey;
  for (const UserPermissionOverride& row : stored) byKey.insert(row.permissionName, row);
  return byKey;
}

}  // namespace

namespace OverrideRules {

const QList<OverrideGroup>& groups() {
  static const QList<OverrideGroup> all = [] {
    QList<OverrideGroup> made;
    for (const PermissionModuleDefinition& module : PermissionModules::all()) {
      QList<QString> keys{module.accessPermission};
      // The order in which keys() lists them does not matter, since sortedGroup() sorts the whole
      // group.
      keys.append(module.entryPermissions.keys());
      made.append(sortedGroup(groupTitleOf(module), keys));
    }
    using namespace PermissionKeys;
    made.append(sortedGroup(QStringLiteral("Settings"),
                            {kSettingsView, kSettingsEdit, kSettingsManageUsers, kSettingsManageRoles,
                             kAdminManageUsers, kAdminManageRoles, kAdminViewAuditLogs}));
    return made;
  }();
  return all;
}

OverrideChoices choicesOf(const QList<UserPermissionOverride>& stored) {
  OverrideChoices choices;
  // insert() replaces, as in rowsByKey(), so for a key stored twice the choice and the kept id
  // come from the same row.
  for (const UserPermissionOverride& row : stored)
    choices.insert(row.permissionName, row.allowed ? OverrideChoice::grant : OverrideChoice::deny);
  return choices;
}

QList<UserPermissionOverride> replacementRows(const OverrideChoices& choices,
                                              const QList<UserPermissionOverride>& stored, const QString& userId,
                                              const QString& ownerUid, const DateTime& now) {
  const QHash<QString, UserPermissionOverride> existing = rowsByKey(stored);
  QList<UserPermissionOverride> rows;
  // Walks the catalogue because a hash has no stable order; a key outside the catalogue therefore
  // gets no row.
  for (const QString& key : PermissionKeys::fullPermissionKeys()) {
    const OverrideChoice choice = choices.value(key, OverrideChoice::inherit);
    // If a stored denial is set back to inherit and another, unstored key is granted, the result
    // is one row: the second key's, with a new id.
    if (choice == OverrideChoice::inherit) continue;
    const auto kept = existing.constFind(key);
    const bool wasStored = kept != existing.constEnd();
    // Turning a denial into a grant keeps the override id; a key not stored before gets a new one
    // and an empty definition id.
    UserPermissionOverride row = UserPermissionOverride::create(
        choice == OverrideChoice::grant, ownerUid, wasStored ? kept->permissionId : QString(""), key, userId, kReason,
        wasStored ? kept->overrideId : newId());
    row.version = 1;
    row.createdAt = wasStored ? kept->createdAt : now;
    row.updatedAt = now;
    rows.append(row);
  }
  return rows;
}

}  // namespace OverrideRules
