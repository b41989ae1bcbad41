/*
 * Converts access records (login tokens, users, roles, permissions and the links and overrides
 * between them) to JSON rows and back. Each pair of methods must agree on the key names, since a
 * key changed on one side only would read back as its fallback or as missing. Reading goes through
 * a RowReader, which most fields ask with a fallback, so a sparse row can still give a record. The
 * token handles its dates itself, while the other records leave theirs to writeLifecycle and
 * readLifecycle.
 */
#include "sync/access_rows.h"

#include "base/ids.h"
#include "sync/row_groups.h"

namespace {

const QString kId = QStringLiteral("id");

// The record's key from "id", or a new one when the row has none.
QString idOrNew(const RowReader& row) {
  // A row without an id gets a different key each time it is read, so a caller that needs a stable
  // key must keep the record it got.
  const std::optional<QString> id = row.optionalText(kId);
  return id ? *id : newId();
}

QString text(const RowReader& row, const QString& key) { return row.textOr(key, QString("")); }

}  // namespace

// Optional fields are written as values of their own instead of being left out, so every token row
// has the same set of keys.
QJsonObject AccessRows::_qrTokenToMap(const QRLoginToken& token) {
  QJsonObject row;
  row.insert(QStringLiteral("token_id"), token.tokenId);
  row.insert(QStringLiteral("owner_uid"), token.ownerUid);
  row.insert(QStringLiteral("token"), token.token);
  row.insert(QStringLiteral("role_id"), optionalTextValue(token.roleId));
  row.insert(QStringLiteral("expires_at"), optionalInstantValue(token.expiresAt));
  // No limit is written as an explicit JSON null. The cast to qint64 picks QJsonValue's integer
  // constructor, whatever the width of the counter.
  row.insert(QStringLiteral("max_uses"),
             token.maxUses ? QJsonValue(qint64(*token.maxUses)) : QJsonValue(QJsonValue::Null));
  row.insert(QStringLiteral("use_count"), qint64(token.useCount));
  row.insert(QStringLiteral("used_by"), optionalTextValue(token.usedBy));
  row.insert(QStringLiteral("email"), optionalTextValue(token.email));
  row.insert(QStringLiteral("name"), optionalTextValue(token.name));
  row.insert(QStringLiteral("retail_customer_id"), optionalTextValue(token.retailCustomerId));
  row.insert(QStringLiteral("credential_type"), token.credentialType);
  row.insert(QStringLiteral("created_at"), instantValue(token.createdAt));
  row.insert(QStringLiteral("used_at"), optionalInstantValue(token.usedAt));
  // Stamped with the moment of conversion, not with token.updatedAt, so converting the same token
  // twice gives rows that differ in this key.
  row.insert(QStringLiteral("updated_at"), instantValue(DateTime::now()));
  return row;
}

QRLoginToken AccessRows::_qrTokenFromMap(const QJsonObject& object) {
  // Errors name the row by its token id only, never by its credential text.
  const RowReader row(object, QStringLiteral("qr_login_tokens"), QStringLiteral("token_id"));
  QRLoginToken token;
  // Kept apart from token.tokenId, because the text as the row gave it is needed again below for
  // the credential.
  const QString tokenIdText = text(row, QStringLiteral("token_id"));
  token.tokenId = tokenIdText.isEmpty() ? newId() : tokenIdText;
  // Trimmed before the emptiness test, so a credential of spaces only counts as absent and is
  // replaced by the text redactedTokenFor makes from the row's id.
  const QString credential = text(row, QStringLiteral("token")).trimmed();
  token.token = credential.isEmpty() ? QRLoginToken::redactedTokenFor(tokenIdText) : credential;
  token.ownerUid = text(row, QStringLiteral("owner_uid"));
  token.roleId = row.optionalText(QStringLiteral("role_id"));
  token.expiresAt = row.optionalInstant(QStringLiteral("expires_at"));
  // The fallback limit is a single use, and use_count further down falls back to 0, so a row with
  // neither key reads as a token for one use, not yet used.
  token.maxUses = row.counterOr(QStringLiteral("max_uses"), 1);
  token.email = row.optionalText(QStringLiteral("email"));
  token.name = row.optionalText(QStringLiteral("name"));
  token.retailCustomerId = row.optionalText(QStringLiteral("retail_customer_id"));
  token.credentialType = row.textOr(QStringLiteral("credential_type"), QStringLiteral("qr"));
  // Both dates are read with RowDates::decodeTime, the same mode the other readers here hand to
  // readLifecycle.
  token.createdAt = readCreatedAt(row, RowDates::decodeTime);
  token.updatedAt = readUpdatedAt(row, RowDates::decodeTime);
  token.useCount = row.counterOr(QStringLiteral("use_count"), 0);
  token.usedBy = row.optionalText(QStringLiteral("used_by"));
  token.usedAt = row.optionalInstant(QStringLiteral("used_at"));
  return token;
}

QJsonObject AccessRows::_appUserToMap(const AppUser& user) {
  QJsonObject row;
  row.insert(QStringLiteral("user_id"), user.userId);
  row.insert(QStringLiteral("owner_uid"), user.ownerUid);
  row.insert(QStringLiteral("email"), user.email);
  row.insert(QStringLiteral("name"), optionalTextValue(user.name));
  row.insert(QStringLiteral("role_id"), user.roleId);
  // The version is written as held; nothing here raises it, so a caller that changes a user's
  // rights has to do that before converting.
  row.insert(QStringLiteral("permission_version"), qint64(user.permissionVersion));
  row.insert(QStringLiteral("is_active"), user.isActive);
  row.insert(QStringLiteral("retail_customer_id"), optionalTextValue(user.retailCustomerId));
  // Adds the lifecycle fields to the same row object; readLifecycle is its counterpart in the
  // reader.
  writeLifecycle(row, user);
  return row;
}

AppUser AccessRows::_appUserFromMap(const QJsonObject& object) {
  // The table name and key column tell the reader how to name the row in errors. The key is
  // "user_id" here, while roles, links, overrides and permissions use "id".
  const RowReader row(object, QStringLiteral("app_users"), QStringLiteral("user_id"));
  AppUser user;
  // The one key in these readers that is required: a user row without it is not given a new id,
  // unlike the rows read through idOrNew.
  user.userId = row.requiredText(QStringLiteral("user_id"));
  user.ownerUid = text(row, QStringLiteral("owner_uid"));
  user.email = text(row, QStringLiteral("email"));
  user.name = row.optionalText(QStringLiteral("name"));
  user.roleId = text(row, QStringLiteral("role_id"));
  user.permissionVersion = row.counterOr(QStringLiteral("permission_version"), 1);
  // The fallback is true, so a row without this key reads as an active user. The other flags read
  // here pass no such fallback.
  user.isActive = row.flag(QStringLiteral("is_active"), true);
  user.retailCustomerId = row.optionalText(QStringLiteral("retail_customer_id"));
  readLifecycle(row, user, RowDates::decodeTime);
  return user;
}

QJsonObject AccessRows::_roleToMap(const Role& role) {
  QJsonObject row;
  // The role's own key goes under "id", while token, user and link rows carry their roleId under
  // "role_id".
  row.insert(kId, role.roleId);
  row.insert(QStringLiteral("owner_uid"), role.ownerUid);
  row.insert(QStringLiteral("name"), role.name);
  row.insert(QStringLiteral("description"), role.description);
  row.insert(QStringLiteral("is_system_role"), role.isSystemRole);
  row.insert(QStringLiteral("permission_version"), qint64(role.permissionVersion));
  writeLifecycle(row, role);
  return row;
}

Role AccessRows::_roleFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("roles"), kId);
  Role role;
  role.roleId = idOrNew(row);
  role.ownerUid = text(row, QStringLiteral("owner_uid"));
  role.name = text(row, QStringLiteral("name"));
  role.description = text(row, QStringLiteral("description"));
  // With no fallback passed, a missing key reads as false, so a role counts as a system role only
  // when its row says so.
  role.isSystemRole = row.flag(QStringLiteral("is_system_role"));
  role.permissionVersion = row.counterOr(QStringLiteral("permission_version"), 1);
  readLifecycle(row, role, RowDates::decodeTime);
  return role;
}

QJsonObject AccessRows::_rolePermissionToMap(const RolePermission& link) {
  QJsonObject row;
  row.insert(kId, link.rolePermissionId);
  row.insert(QStringLiteral("owner_uid"), link.ownerUid);
  row.insert(QStringLiteral("role_id"), link.roleId);
  row.insert(QStringLiteral("permission_id"), link.permissionId);
  // The name is stored beside the permission's id as a copy, so renaming a permission leaves this
  // row as it was until the link is written again.
  row.insert(QStringLiteral("permission_name"), link.permissionName);
  writeLifecycle(row, link);
  return row;
}

RolePermission AccessRows::_rolePermissionFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("role_permissions"), kId);
  RolePermission link;
  // The link has a key of its own, apart from the role and permission it joins. If the row lacks
  // it, reading the same pair twice gives two links with different keys.
  link.rolePermissionId = idOrNew(row);
  link.ownerUid = text(row, QStringLiteral("owner_uid"));
  link.roleId = text(row, QStringLiteral("role_id"));
  link.permissionId = text(row, QStringLiteral("permission_id"));
  link.permissionName = text(row, QStringLiteral("permission_name"));
  readLifecycle(row, link, RowDates::decodeTime);
  return link;
}

QJsonObject AccessRows::_overrideToMap(const UserPermissionOverride& override_) {
  QJsonObject row;
  row.insert(kId, override_.overrideId);
  row.insert(QStringLiteral("owner_uid"), override_.ownerUid);
  row.insert(QStringLiteral("user_id"), override_.userId);
  row.insert(QStringLiteral("permission_id"), override_.permissionId);
  row.insert(QStringLiteral("permission_name"), override_.permissionName);
  // Written for both outcomes, so a denial is an explicit false in the row and not just a missing
  // key.
  row.insert(QStringLiteral("allowed"), override_.allowed);
  row.insert(QStringLiteral("version"), qint64(override_.version));
  row.insert(QStringLiteral("reason"), optionalTextValue(override_.reason));
  writeLifecycle(row, override_);
  return row;
}

UserPermissionOverride AccessRows::_overrideFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("user_permission_overrides"), kId);
  UserPermissionOverride override_;
  override_.overrideId = idOrNew(row);
  override_.ownerUid = text(row, QStringLiteral("owner_uid"));
  override_.userId = text(row, QStringLiteral("user_id"));
  override_.permissionId = text(row, QStringLiteral("permission_id"));
  override_.permissionName = text(row, QStringLiteral("permission_name"));
  // A row without "allowed" denies its key.
  override_.allowed = row.flag(QStringLiteral("allowed"));
  // Falls back to 1, as the permission versions of users and roles do, so a row without the key
  // reads as a first version.
  override_.version = row.counterOr(QStringLiteral("version"), 1);
  override_.reason = row.optionalText(QStringLiteral("reason"));
  readLifecycle(row, override_, RowDates::decodeTime);
  return override_;
}

QJsonObject AccessRows::_permissionToMap(const Permission& permission) {
  QJsonObject row;
  row.insert(kId, permission.permissionId);
  row.insert(QStringLiteral("owner_uid"), permission.ownerUid);
  row.insert(QStringLiteral("name"), permission.name);
  row.insert(QStringLiteral("description"), permission.description);
  row.insert(QStringLiteral("resource"), permission.resource);
  // Resource and action are stored as separate texts next to the name; none of the three is
  // derived from the others here, so a change to one must be carried to the others by the caller.
  row.insert(QStringLiteral("action"), permission.action);
  writeLifecycle(row, permission);
  return row;
}

Permission AccessRows::_permissionFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("permissions"), kId);
  Permission permission;
  // No field is required here, so a row without an id still gives a permission, under a new key
  // that no existing link or override refers to.
  permission.permissionId = idOrNew(row);
  permission.ownerUid = text(row, QStringLiteral("owner_uid"));
  permission.name = text(row, QStringLiteral("name"));
  permission.description = text(row, QStringLiteral("description"));
  permission.resource = text(row, QStringLiteral("resource"));
  permission.action = text(row, QStringLiteral("action"));
  readLifecycle(row, permission, RowDates::decodeTime);
  return permission;
}
