#pragma once

#include "access/access_tables.h"

class BackendClient;
class TableGateway;

// The access table calls through the backend client and the table gateway's row codecs.
class AccessTableCalls final : public AccessTables {
public:
  // Both must outlive this object.
  AccessTableCalls(BackendClient& backend, TableGateway& tables) : backend_(backend), tables_(tables) {}

  Task<std::optional<AppUser>> pullSingleAppUser(QString userId) override;
  Task<> publishRole(Role role) override;
  Task<bool> holdsLiveRole(QString ownerUid, QString roleId) override;
  Task<> pushRolePermissions(QList<RolePermission> links) override;
  Task<> pushPermissions(QList<Permission> definitions) override;
  Task<QList<Permission>> fetchPermissionsByNames(QString ownerUid, QStringList names) override;

private:
  BackendClient& backend_;
  TableGateway& tables_;
};
