#pragma once

#include "access/permission_set.h"

#include <QString>
#include <cstdint>
#include <optional>

class AccessStore;

// A session's permission set as built from the access records of the bound owner.
struct BuiltPermissions {
  PermissionSet permissions{};
  PermissionSet moduleAccesses{};
  // The combined version of the two below.
  std::int64_t version = 0;
  // The user's role as found (none without a user record).
  std::optional<QString> roleId{};
  std::int64_t rolePermissionVersion = 0;
  std::int64_t userPermissionVersion = 0;
};

// One number that changes when either the role's or the user's permission version changes:
// role x 1,000,000 + (user modulo 1,000,000), the remainder always 0 to 999,999.
std::int64_t combinedPermissionVersion(std::int64_t rolePermissionVersion, std::int64_t userPermissionVersion);

// The effective set of a role's grants and a user's denials: the grants, the keys their ".create"
// keys imply, the module access keys they resolve to and the whole modules of granted access
// keys; then every denied key, and the whole module of a denied access key, taken out. A denial
// always wins.
PermissionSet effectivePermissions(const PermissionSet& granted, const PermissionSet& denied);

// The owner of the account holds every key; the versions come from the owner's own user record
// and role when they can be read (a role version of 1 without a role).
BuiltPermissions buildOwnerPermissions(AccessStore& store, const QString& userId);

// Any other user: the keys of the user's role (its links, or the standard role's list when the
// role has no links at all) with the user's overrides. A missing, deleted or inactive user, or a
// missing or deleted role, holds no key. Read failures propagate.
BuiltPermissions buildMemberPermissions(AccessStore& store, const QString& userId);
