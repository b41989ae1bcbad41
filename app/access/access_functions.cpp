/*
 * Turns each access or device operation into one named backend call with a JSON object of
 * parameters. The operations that return a bool build their parameters and hand them to
 * `confirms`, which awaits the answer and reduces it, along with failures, to true or false.
 * `deleteRolePermissionsForRole` awaits the backend itself, so its caller gets an exception
 * instead of a false. The object keeps nothing but the backend reference, so no call depends on an
 * earlier one.
 */
#include "access/access_functions.h"

#include "base/errors.h"
#include "remote/backend_client.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// A value not given becomes JSON null, so its key still travels in the request. A given but empty
// string stays an empty string and is not turned into null.
QJsonValue orNull(const std::optional<QString>& value) { return value ? QJsonValue(*value) : QJsonValue(); }

}  // namespace

// The parameters are taken by value because the coroutine suspends: its frame owns them, while the
// wrappers below return its task without awaiting it and their own locals are gone by then.
Task<bool> AccessFunctions::confirms(QString function, QJsonObject params) {
  try {
    // `function` is passed without a move because the catch block still needs it for the log line.
    const QJsonValue answer = co_await backend_.rpc(function, std::move(params));
    // The comparison is strict about type: {"ok": true} confirms, while {"ok": 1}, {"ok": "true"}
    // and an object without "ok" do not.
    co_return answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
  } catch (const std::exception& error) {
    qWarning().noquote() << function << "failed:" << error.what();
  }
  co_return false;
}

Task<bool> AccessFunctions::softDeleteRoleAtomic(QString ownerUid, QString roleId) {
  return confirms(QStringLiteral("soft_delete_role"),
                  {{QStringLiteral("p_owner_uid"), ownerUid}, {QStringLiteral("p_role_id"), roleId}});
}

Task<bool> AccessFunctions::updateAppUserAccessAtomic(QString ownerUid, QString targetUserId,
                                                      std::optional<QString> roleId, std::optional<bool> isActive) {
  // Null and false must stay distinct here. With no role given and `isActive` false, the request
  // carries "p_role_id": null and "p_is_active": false, so the account's state is sent while the
  // role is not.
  return confirms(QStringLiteral("update_app_user_access"),
                  {{QStringLiteral("p_owner_uid"), ownerUid},
                   {QStringLiteral("p_target_user_id"), targetUserId},
                   {QStringLiteral("p_role_id"), orNull(roleId)},
                   {QStringLiteral("p_is_active"), isActive ? QJsonValue(*isActive) : QJsonValue()}});
}

Task<bool> AccessFunctions::forceReleaseDevice(QString targetUserId, QString targetDeviceId) {
  return confirms(QStringLiteral("force_release_device"), {{QStringLiteral("p_target_user_id"), targetUserId},
                                                           {QStringLiteral("p_target_device_id"), targetDeviceId}});
}

Task<bool> AccessFunctions::replaceRolePermissionsAtomic(QString ownerUid, QList<RolePermission> links,
                                                         QString roleId) {
  QJsonArray permissions;
  // Each entry carries only the permission's id and name; the role is named once for all of them
  // through `roleId`. An empty list is still sent, as an empty array.
  for (const RolePermission& link : links)
    permissions.append(QJsonObject{{QStringLiteral("permission_id"), link.permissionId},
                                   {QStringLiteral("permission_name"), link.permissionName}});
  return confirms(QStringLiteral("replace_role_permissions"), {{QStringLiteral("p_owner_uid"), ownerUid},
                                                               {QStringLiteral("p_role_id"), roleId},
                                                               {QStringLiteral("p_permissions"), permissions}});
}

Task<bool> AccessFunctions::replaceUserPermissionOverridesAtomic(QList<UserPermissionOverride> overrides,
                                                                 QString ownerUid, QString targetUserId) {
  QJsonArray rows;
  for (const UserPermissionOverride& row : overrides) {
    // Leaving a deleted row out is how it is dropped, since the request describes the whole new
    // set. Three rows with the second deleted send the first and third; if all are deleted, an
    // empty array is still sent.
    if (row.deleted) continue;
    rows.append(QJsonObject{{QStringLiteral("permission_name"), row.permissionName},
                            {QStringLiteral("allowed"), row.allowed},
                            {QStringLiteral("reason"), orNull(row.reason)}});
  }
  return confirms(QStringLiteral("replace_user_permission_overrides"),
                  {{QStringLiteral("p_owner_uid"), ownerUid},
                   {QStringLiteral("p_target_user_id"), targetUserId},
                   {QStringLiteral("p_overrides"), rows}});
}

Task<> AccessFunctions::deleteRolePermissionsForRole(QString ownerUid, QString roleId) {
  const QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid}, {QStringLiteral("p_role_id"), roleId}};
  const QJsonValue answer = co_await backend_.rpc(QStringLiteral("soft_delete_role_permissions_for_role"), params);
  // Only an object can carry a refusal, so any other answer, such as null, ends the call without
  // an error. `confirms` treats the same answer as false.
  if (!answer.isObject()) co_return;
  const QJsonObject object = answer.toObject();
  if (object.value(QStringLiteral("ok")) == QJsonValue(true)) co_return;
  // A missing "reason" and one that is not text both end as "unknown": {"ok": false, "reason": 7}
  // gives the same message as {"ok": false}.
  const QJsonValue reason = object.value(QStringLiteral("reason"));
  throw AppError(QStringLiteral("soft_delete_role_permissions_for_role failed: ") +
                 (reason.isString() ? reason.toString() : QStringLiteral("unknown")));
}
