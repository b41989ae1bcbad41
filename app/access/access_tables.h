#pragma once

// The backend table calls that onboarding and the per-credential roles make on the owner's
// access rows. The row codecs live with the synchronisation, which implements this
// (sync/access_table_calls.h).

#include "async/task.h"
#include "records/app_user.h"
#include "records/permission.h"
#include "records/role.h"
#include "records/role_permission.h"

#include <QList>
#include <QStringList>
#include <optional>

class AccessTables {
public:
  virtual ~AccessTables() = default;

  // The owner's own row of "app_users" (user id and owner uid both `userId`), if any; errors
  // reach the caller.
  virtual Task<std::optional<AppUser>> pullSingleAppUser(QString userId) = 0;
  // Upserts the role; fails unless the backend's answer shows the role stored.
  virtual Task<> publishRole(Role role) = 0;
  // Whether the backend holds the owner's role, not deleted; errors reach the caller.
  virtual Task<bool> holdsLiveRole(QString ownerUid, QString roleId) = 0;
  virtual Task<> pushRolePermissions(QList<RolePermission> links) = 0;
  // One definition per owner and name, upserted in one request.
  virtual Task<> pushPermissions(QList<Permission> definitions) = 0;
  // The owner's live definitions of these names (trimmed, blanks and repeats dropped); no request
  // when none is left.
  virtual Task<QList<Permission>> fetchPermissionsByNames(QString ownerUid, QStringList names) = 0;
};
