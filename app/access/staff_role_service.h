#pragma once

// The hidden per-credential roles a staff credential carries when no existing role fits: a
// custom role holding the access keys of the modules the owner ticked, or a retail role holding
// a fixed set of selling permissions. The role, its permission links and any missing permission
// definitions are stored locally and published before the credential is made. Nothing is undone
// after a failure: what was stored or published stays, and a role without a credential is never
// offered for selection. UI thread only; the store must be bound to the owner.
//
// A staff device's claim is refused for a role the backend does not hold, so no credential may
// be issued for a role until the backend confirmed it: a role it refused or never received
// raises RoleNotOnServerError, and stays stored here for the next sync to send.

#include "async/task.h"
#include "base/errors.h"
#include "records/permission.h"
#include "records/role.h"
#include "records/role_permission.h"

#include <QList>
#include <QString>
#include <QStringList>

class AccessFunctions;

// The backend has not confirmed the role (it refused it or could not be reached).
class RoleNotOnServerError : public AppError {
public:
  RoleNotOnServerError(QString roleId, const QString& cause)
      : AppError(QStringLiteral("The role is not yet on the server: ") + cause), roleId(std::move(roleId)) {}
  const QString roleId;
};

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
  // Sends a role made here, and its links, once more; gives its id once the backend confirmed it.
  Task<QString> publishStoredRole(QString ownerUid, QString roleId);
  // Fails with RoleNotOnServerError unless the backend holds the owner's role, not deleted.
  Task<> confirmRole(QString ownerUid, QString roleId);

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
  // The role, confirmed, then its permission set.
  Task<> publish(QString ownerUid, Role role, QList<RolePermission> links);

  LocalStorageService& store_;
  AccessTables& tables_;
  AccessFunctions& functions_;
};
