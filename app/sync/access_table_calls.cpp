/*
 * Serves the access calls by two routes. Looking up one user, publishing a role and checking for a
 * role build their own requests on the backend client, while role links and permission definitions
 * pass unchanged to the table gateway, whose task is returned to the caller. The role calls take
 * their table name from the record's schema, so publishing and checking address the same table.
 */
#include "sync/access_table_calls.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/row_codec.h"
#include "sync/table_gateway.h"

#include <QJsonArray>

Task<std::optional<AppUser>> AccessTableCalls::pullSingleAppUser(QString userId) {
  TableRequest request = backend_.from(QStringLiteral("app_users"));
  // The id must match both columns, so only a user who is their own owner is found: a row with
  // user_id "s1" and owner_uid "u1" gives none for "s1".
  request.eq(QStringLiteral("user_id"), userId).eq(QStringLiteral("owner_uid"), userId).limit(1);
  const QJsonArray rows = co_await request.select();
  if (rows.isEmpty()) co_return std::nullopt;
  co_return decodeRow<AppUser>(rows.first().toObject());
}

namespace {

QString accessRolesTable() { return QString::fromUtf8(Role::schema().backendTable().table); }

// Throws unless the upsert's answer holds the role: a 2xx answer alone is no proof, since a row a
// policy or trigger passed over comes back empty.
void expectRoleInAnswer(const QJsonArray& stored, const QString& roleId) {
  for (const QJsonValue& row : stored)
    if (decodeRow<Role>(row.toObject()).roleId == roleId) return;
  throw StateError(QStringLiteral("The backend did not store the role ") + roleId);
}

}  // namespace

Task<> AccessTableCalls::publishRole(Role role) {
  TableRequest request = backend_.from(accessRolesTable());
  QJsonArray rows;
  rows.append(encodeRow(role));
  const QJsonArray stored =
      co_await request.upsert(rows, QString::fromUtf8(Role::schema().backendTable().conflictTarget));
  expectRoleInAnswer(stored, role.roleId);
}

Task<bool> AccessTableCalls::holdsLiveRole(QString ownerUid, QString roleId) {
  TableRequest request = backend_.from(accessRolesTable());
  // A role that is marked deleted, or kept under another owner, counts as absent even when its id
  // matches.
  request.eq(QStringLiteral("id"), roleId)
      .eq(QStringLiteral("owner_uid"), ownerUid)
      .eq(QStringLiteral("deleted"), false)
      .limit(1);
  const QJsonArray rows = co_await request.select(QStringLiteral("id"));
  co_return !rows.isEmpty();
}

Task<> AccessTableCalls::pushRolePermissions(QList<RolePermission> links) {
  return tables_.pushRolePermissions(std::move(links));
}

Task<> AccessTableCalls::pushPermissions(QList<Permission> definitions) {
  return tables_.pushPermissions(std::move(definitions));
}

Task<QList<Permission>> AccessTableCalls::fetchPermissionsByNames(QString ownerUid, QStringList names) {
  return tables_.fetchPermissionsByNames(std::move(ownerUid), std::move(names));
}
