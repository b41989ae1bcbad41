#pragma once

// The database functions of the access and device area. Those that only confirm an action answer
// true only for an object whose "ok" is true, false for any other answer and for any failure;
// the caller decides what false leads to.

#include "async/task.h"
#include "records/role_permission.h"
#include "records/user_permission_override.h"

#include <QList>
#include <QString>
#include <optional>

class BackendClient;

class AccessFunctions {
public:
  // `backend` must outlive this object.
  explicit AccessFunctions(BackendClient& backend) : backend_(backend) {}

  // "soft_delete_role".
  Task<bool> softDeleteRoleAtomic(QString ownerUid, QString roleId);
  // "update_app_user_access"; a value not given is sent as null and left as it is.
  Task<bool> updateAppUserAccessAtomic(QString ownerUid, QString targetUserId, std::optional<QString> roleId,
                                       std::optional<bool> isActive);
  // "force_release_device": frees the slot of one of the owner's accounts on one device.
  Task<bool> forceReleaseDevice(QString targetUserId, QString targetDeviceId);
  // "replace_role_permissions": the role's whole permission set becomes `links`.
  Task<bool> replaceRolePermissionsAtomic(QString ownerUid, QList<RolePermission> links, QString roleId);
  // "replace_user_permission_overrides": the user's live overrides become the rows of `overrides`
  // that are not deleted, in order.
  Task<bool> replaceUserPermissionOverridesAtomic(QList<UserPermissionOverride> overrides, QString ownerUid,
                                                  QString targetUserId);
  // "soft_delete_role_permissions_for_role": fails on an object whose "ok" is not true, with
  // "soft_delete_role_permissions_for_role failed: " and its reason ("unknown" without one);
  // transport errors reach the caller.
  Task<> deleteRolePermissionsForRole(QString ownerUid, QString roleId);

private:
  Task<bool> confirms(QString function, QJsonObject params);

  BackendClient& backend_;
};
