/*
 * Turns requests about access records into filters, merges and puts on the shared StoreCore, which
 * supplies both the database and the bound owner. Local writes stamp that owner on the record and
 * put it by key. Pulled rows are first passed through the core's storable check, which notes
 * refused rows for the returned list; each kind of record then has its own rule for meeting the
 * stored row. Deleting a role's links goes through the same owner-scoped read the callers use.
 */
#include "store/access_store.h"

#include "store/store_core.h"

#include <vector>

namespace {

// Decides which text may survive a merge: blank text and the redacted form both count as having no
// token.
bool holdsRealToken(const QString& token) {
  return !token.trimmed().isEmpty() && !token.startsWith(QRLoginToken::kRedactedTokenPrefix);
}

}  // namespace

AccessStore::AccessStore(StoreCore& core) : core_(core) {}

// Changes the caller's record in place: after the call it carries the bound owner, whatever owner
// it held before. The order matters, as the put must store the stamped record.
template <class R>
void AccessStore::upsertOne(R& record) {
  core_.database();
  R::schema().setOwner(record, core_.requireOwnerUid());
  core_.putByKey(record);
}

// ---- Owner-scoped reads ----

std::optional<Role> AccessStore::getRoleById(const QString& roleId) {
  core_.database();
  return core_.findFirst<Role>({Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
                                Filter::equals(QStringLiteral("roleId"), roleId),
                                Filter::equals(QStringLiteral("deleted"), false)});
}

std::optional<AppUser> AccessStore::getAppUserById(const QString& userId) {
  core_.database();
  return core_.findFirst<AppUser>({Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
                                   Filter::equals(QStringLiteral("userId"), userId),
                                   Filter::equals(QStringLiteral("deleted"), false)});
}

QList<Role> AccessStore::loadRoles() { return core_.loadOwned<Role>(); }

QList<AppUser> AccessStore::loadAppUsers() { return core_.loadOwned<AppUser>(); }

QList<Permission> AccessStore::loadPermissions() { return core_.loadOwned<Permission>(); }

QList<RolePermission> AccessStore::loadRolePermissions(const QString& roleId) {
  core_.database();
  return core_.findAll<RolePermission>({Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
                                        Filter::equals(QStringLiteral("deleted"), false),
                                        Filter::equals(QStringLiteral("roleId"), roleId)});
}

QList<UserPermissionOverride> AccessStore::loadUserOverrides(const QString& userId) {
  core_.database();
  return core_.findAll<UserPermissionOverride>({Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
                                                Filter::equals(QStringLiteral("userId"), userId),
                                                Filter::equals(QStringLiteral("deleted"), false)});
}

QList<QRLoginToken> AccessStore::loadQRLoginTokens() { return core_.loadOwned<QRLoginToken>({.liveOnly = false}); }

// No filter on `deleted`, unlike the role and user lookups, so a credential is found by its id
// whatever its state.
std::optional<QRLoginToken> AccessStore::getQRLoginTokenById(const QString& tokenId) {
  core_.database();
  return core_.findFirst<QRLoginToken>({Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
                                        Filter::equals(QStringLiteral("tokenId"), tokenId)});
}

// ---- Sync loads ----

QList<UserPermissionOverride> AccessStore::loadAllUserOverridesForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<UserPermissionOverride>(rows);
}

QList<RolePermission> AccessStore::loadAllRolePermissionsForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<RolePermission>(rows);
}

QList<AppUser> AccessStore::loadAllAppUsersForSync(const SyncRowSelection& rows) { return core_.loadForSync<AppUser>(rows); }

QList<Role> AccessStore::loadAllRolesForSync(const SyncRowSelection& rows) { return core_.loadForSync<Role>(rows); }

QList<QRLoginToken> AccessStore::loadAllQRLoginTokensForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<QRLoginToken>(rows);
}

// ---- Merges ----

SkippedRows AccessStore::saveAppUsers(QList<AppUser>& rows) {
  // An empty pull ends here, before the database is asked for.
  if (rows.isEmpty()) return {};
  auto& db = core_.database();
  SkippedRows skipped;
  db.read([&] {
    std::vector<AppUser*> accepted;
    for (AppUser* row : core_.storableRows(rows, skipped)) {
      const std::optional<AppUser> stored = core_.getByKey<AppUser>(row->userId);
      // A user not stored yet is taken as it comes; a known one has to be a later version than the
      // stored row.
      if (!stored || core_.incomingIsLaterVersion<AppUser>(row->userId, stored->updatedAt, row->updatedAt))
        accepted.push_back(row);
    }
    if (!accepted.empty()) core_.putAllByKey(accepted);
  });
  // Holds just the rows the storable check refused. A row that lost to the stored one is dropped
  // without being reported.
  return skipped;
}

SkippedRows AccessStore::saveRolePermissions(QList<RolePermission>& rows) {
  return core_.merge(rows, MergeRule::TombstoneWins).skipped;
}

SkippedRows AccessStore::saveUserOverrides(QList<UserPermissionOverride>& rows) {
  if (rows.isEmpty()) return {};
  SkippedRows skipped;
  auto storable = core_.storableRows(rows, skipped);
  core_.putAllByKey(storable);
  return skipped;
}

SkippedRows AccessStore::saveQRTokens(QList<QRLoginToken>& rows) {
  if (rows.isEmpty()) return {};
  auto& db = core_.database();
  SkippedRows skipped;
  db.write([&] {
    // Read and write row by row inside the one transaction, so a token id met twice is merged
    // the second time against the row just written.
    for (QRLoginToken* token : core_.storableRows(rows, skipped)) {
      QRLoginToken& row = *token;
      const std::optional<QRLoginToken> stored = core_.getByKey<QRLoginToken>(row.tokenId);
      // The bound owner is asked for only when a row lacks one, so rows that name their owner
      // merge without it.
      if (row.ownerUid.trimmed().isEmpty()) row.ownerUid = core_.requireOwnerUid();
      // A redacted pull over a stored real token keeps the stored text; with no stored row, or a
      // stored one that is redacted too, the redacted form is built from the token id.
      if (!holdsRealToken(row.token)) {
        row.token =
            stored && holdsRealToken(stored->token) ? stored->token : QRLoginToken::redactedTokenFor(row.tokenId);
      }
      // The three fields move together so that the user and time belong to the count kept. Stored
      // 3 against pulled 1 keeps all three stored values; on equal counts the pulled ones stand.
      if (stored && stored->useCount > row.useCount) {
        row.useCount = stored->useCount;
        row.usedBy = stored->usedBy;
        row.usedAt = stored->usedAt;
      }
      core_.putByKey(row);
    }
  });
  return skipped;
}

// ---- Local writes ----

void AccessStore::upsertRole(Role& role) { upsertOne(role); }

void AccessStore::upsertAppUser(AppUser& user) { upsertOne(user); }

void AccessStore::upsertPermission(Permission& permission) { upsertOne(permission); }

void AccessStore::upsertRolePermission(RolePermission& link) { upsertOne(link); }

void AccessStore::upsertUserOverride(UserPermissionOverride& override_) { upsertOne(override_); }

void AccessStore::upsertQRLoginToken(QRLoginToken& token) { upsertOne(token); }

void AccessStore::cachePermissions(CachedPermissions& cached) { upsertOne(cached); }

void AccessStore::deleteRolePermissionsForRole(const QString& roleId) {
  auto& db = core_.database();
  db.read([&] {
    // Only live links come back, so a link deleted before keeps its first deletion time.
    QList<RolePermission> links = loadRolePermissions(roleId);
    if (links.isEmpty()) return;
    const DateTime now = DateTime::now();
    for (RolePermission& link : links) {
      // The rows stay stored as tombstones, which the sync loads still return.
      link.deleted = true;
      link.deletedAt = now;
      link.updatedAt = now;
    }
    core_.putAllByKey(links);
  });
}
