#include "sync/access_table_calls.h"

#include "remote/backend_client.h"
#include "sync/row_codec.h"
#include "sync/table_gateway.h"

#include <QJsonArray>

Task<std::optional<AppUser>> AccessTableCalls::pullSingleAppUser(QString userId) {
  TableRequest request = backend_.from(QStringLiteral("app_users"));
  request.eq(QStringLiteral("user_id"), userId).eq(QStringLiteral("owner_uid"), userId).limit(1);
  const QJsonArray rows = co_await request.select();
  if (rows.isEmpty()) co_return std::nullopt;
  co_return decodeRow<AppUser>(rows.first().toObject());
}

Task<> AccessTableCalls::pushRoles(QList<Role> roles) { return tables_.pushRoles(std::move(roles)); }

Task<> AccessTableCalls::pushRolePermissions(QList<RolePermission> links) {
  return tables_.pushRolePermissions(std::move(links));
}

Task<> AccessTableCalls::pushPermissions(QList<Permission> definitions) {
  return tables_.pushPermissions(std::move(definitions));
}

Task<QList<Permission>> AccessTableCalls::fetchPermissionsByNames(QString ownerUid, QStringList names) {
  return tables_.fetchPermissionsByNames(std::move(ownerUid), std::move(names));
}
