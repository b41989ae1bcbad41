/*
 * Makes sure the account owner has a local user with the admin role, and that the default roles
 * exist. The store is bound to the user first, since role ids are derived from the bound owner.
 * The user is then taken from the local store, else from the backend, else created. A user that
 * was found is repaired to an active admin where it differs. Any standard exception that escapes
 * these steps is logged and answered with no user.
 */
#include "access/user_onboarding_service.h"

#include "access/access_tables.h"
#include "access/role_ids.h"
#include "store/local_storage_service.h"

#include <QDebug>

namespace {

struct DefaultRole {
  const char* name;
  const char* description;
  bool isSystemRole;
};

const DefaultRole kAdmin{"admin", "Full system access for authenticated email/password users", true};
const DefaultRole kViewer{"viewer", "Read-only access - can view business data", true};
const DefaultRole kManager{"manager", "Can manage daily operations and transactions", false};

QString boundOwner(const LocalStorageService& store) { return store.currentOwnerUid().value_or(QString()).trimmed(); }

// The stored live role of the default, or a new one saved under its deterministic id.
Role ensureRole(LocalStorageService& store, const DefaultRole& role) {
  // The id comes from the owner and the role name, so a repeated run finds the same role and does
  // not add a second one.
  const QString id = deterministicRoleId(boundOwner(store), QString::fromLatin1(role.name));
  if (std::optional<Role> stored = store.getRoleById(id)) return *stored;
  Role created = Role::create(QString::fromLatin1(role.name), QString::fromLatin1(role.description), id);
  created.isSystemRole = role.isSystemRole;
  store.upsertRole(created);
  return created;
}

const QString kDefaultName = QStringLiteral("Admin");

}  // namespace

Task<std::optional<AppUser>> UserOnboardingService::onboardUser(QString email, QString userId) {
  try {
    co_return co_await onboard(std::move(email), std::move(userId));
  } catch (const std::exception& error) {
    qWarning().noquote() << "onboarding failed:" << error.what();
  }
  co_return std::nullopt;
}

Task<std::optional<AppUser>> UserOnboardingService::onboard(QString email, QString userId) {
  // Must come before any role step: boundOwner() reads this scope, and another scope would give
  // other role ids.
  s_.store.setScope(userId);
  co_await dedupeDefaultRoles(userId);
  const Role admin = ensureAdminRoleExists();
  // A local row settles it without asking the backend, even if it is marked deleted; the repair
  // makes it live again.
  if (const std::optional<AppUser> local = s_.store.getAppUserById(userId))
    co_return ensureUserHasAdminRole(*local, admin, email);
  if (maySend()) {
    // A failed read is only logged, and control falls through to creating the user, so onboarding
    // also completes offline.
    try {
      const std::optional<AppUser> pulled = co_await s_.tables.pullSingleAppUser(userId);
      if (pulled && !pulled->deleted) {
        // Needed here because ensureAdminRoleExists() returns early when the admin role is already
        // stored, without looking at the other two.
        ensureDefaultRolesExist();
        co_return ensureUserHasAdminRole(*pulled, admin, email);
      }
    } catch (const std::exception& error) {
      qWarning().noquote() << "onboarding: reading the owner's user failed:" << error.what();
    }
  }
  co_return createAdminUser(email, userId);
}

Role UserOnboardingService::ensureAdminRoleExists() {
  const QString id = deterministicRoleId(boundOwner(s_.store), QString::fromLatin1(kAdmin.name));
  if (std::optional<Role> stored = s_.store.getRoleById(id)) return *stored;
  const Role admin = ensureRole(s_.store, kAdmin);
  ensureDefaultRolesExist();
  return admin;
}

Role UserOnboardingService::ensureDefaultRolesExist() {
  const Role viewer = ensureRole(s_.store, kViewer);
  ensureRole(s_.store, kManager);
  return viewer;
}

AppUser UserOnboardingService::ensureUserHasAdminRole(const AppUser& user, const Role& adminRole,
                                                      const QString& email) {
  const QString trimmed = user.name.value_or(QString()).trimmed();
  const QString name = trimmed.isEmpty() ? kDefaultName : trimmed;
  // A user that already matches is returned without a write, so repeated sign-ins do not raise the
  // version. The stored name is compared with its trimmed form, so " Ann " is repaired to "Ann"
  // and version 3 becomes 4.
  if (user.roleId == adminRole.roleId && user.email == email && user.name == name && user.isActive && !user.deleted)
    return user;
  AppUser repaired = user;
  repaired.email = email;
  repaired.name = name;
  repaired.roleId = adminRole.roleId;
  repaired.permissionVersion = user.permissionVersion + 1;
  repaired.isActive = true;
  repaired.deleted = false;
  repaired.deletedAt.reset();
  repaired.updatedAt = DateTime::now();
  s_.store.upsertAppUser(repaired);
  return repaired;
}

AppUser UserOnboardingService::createAdminUser(const QString& email, const QString& userId) {
  // Finds the role that onboard() has already ensured.
  const Role admin = ensureAdminRoleExists();
  AppUser user = AppUser::create(userId, email, kDefaultName, admin.roleId, true);
  s_.store.upsertAppUser(user);
  return user;
}
