#pragma once

// The hidden per-credential roles a staff credential carries when no existing role fits: a
// custom role holding the access keys of the modules the owner ticked, or a retail role holding
// a fixed set of selling permissions. The role, its permission links and any missing permission
// definitions are stored locally and published before the credential is made. Nothing is undone
// after a failure: what was stored or published stays, and a role without a credential is never
// offered for selection. UI thread only; the store must be bound to the owner.

#include "async/task.h"
#include "records/permission.h"
#include "records/role_permission.h"

#include <QList>
#include <QString>
#include <QStringList>

class AccessFunctions;
class AccessTables;
class LocalStorageService;

class StaffRoleService {
public:
  // The names of per-credential roles begin with this; role pickers leave such roles out.
  static inline const QString kCustomRolePrefix = QStringLiteral("__qr_custom_");
  static inline const QString kRetailRolePrefix = QStringLiteral("__qr_custom_retail_");
  // The seven permissions of a retail role, in this order.
  static const QStringList& retailPermissionNames();

  // All three must outlive the service.
  StaffRoleService(LocalStorageService& store, AccessTables& tables, AccessFunctions& functions)
      : store_(store), tables_(tables), functions_(functions) {}

  // A role holding `moduleAccessKeys` (such as "sales.access"), in the order given; gives its id.
  Task<QString> createCustomRole(QString ownerUid, QStringList moduleAccessKeys);
  // A role holding the retail permissions; gives its id.
  Task<QString> createRetailRole(QString ownerUid);

  // One link per distinct trimmed name, in order of first appearance, each pointing at the
  // owner's definition of the name: from the local catalogue, else fetched from the backend,
  // else made and published. Fails with "Missing permission definitions for: …" when a name
  // cannot be supplied.
  Task<QList<RolePermission>> buildRolePermissions(QString ownerUid, QStringList names, QString roleId);
  // New definitions for the distinct trimmed names, sorted; stored locally, then published in one
  // request.
  Task<QList<Permission>> seedMissingPermissions(QString ownerUid, QStringList names);

  // A new definition of "resource.action"; fails with "Invalid permission name: …" unless the
  // name is two non-empty parts joined by one dot.
  static Permission permissionFromName(const QString& ownerUid, const QString& name);
  // The text with its first character in upper case.
  static QString capitalize(const QString& text);

private:
  Task<QString> createRole(QString ownerUid, QString namePrefix, QString descriptionStart, QStringList names);

  LocalStorageService& store_;
  AccessTables& tables_;
  AccessFunctions& functions_;
};
