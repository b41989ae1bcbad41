#pragma once

#include "records/app_user.h"
#include "records/permission.h"
#include "records/qr_login_token.h"
#include "records/role.h"
#include "records/role_permission.h"
#include "records/user_permission_override.h"

#include <QJsonObject>

// Backend rows of the access records: "qr_login_tokens", "app_users", "roles",
// "role_permissions", "user_permission_overrides" and "permissions". They carry no audit or
// review keys; a missing or unparseable creation or update time reads as the time of decoding,
// an unparseable deletion time as none. Decoders throw RowDecodeError for a row they cannot
// read.
class AccessRows {
public:
  // "token" carries the plain credential text: such a row is never printed. "updated_at" is the
  // time of encoding, not the record's.
  static QJsonObject _qrTokenToMap(const QRLoginToken& token);
  // A row without credential text gives the redacted form of its "token_id" text.
  static QRLoginToken _qrTokenFromMap(const QJsonObject& row);

  static QJsonObject _appUserToMap(const AppUser& user);
  static AppUser _appUserFromMap(const QJsonObject& row);
  // The key column is "id". A row without it decodes with a new id at every decode.
  static QJsonObject _roleToMap(const Role& role);
  static Role _roleFromMap(const QJsonObject& row);
  static QJsonObject _rolePermissionToMap(const RolePermission& link);
  static RolePermission _rolePermissionFromMap(const QJsonObject& row);
  static QJsonObject _overrideToMap(const UserPermissionOverride& override_);
  static UserPermissionOverride _overrideFromMap(const QJsonObject& row);
  static QJsonObject _permissionToMap(const Permission& permission);
  static Permission _permissionFromMap(const QJsonObject& row);
};
