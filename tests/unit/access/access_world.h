#pragma once

// A permission session's world for tests: a real local store in a temporary folder, the auth
// session and the permission service over them, and short ways to store the owner's access
// records.

#include "access/auth_service.h"
#include "access/permission_service.h"
#include "common/temp_store.h"

#include <memory>

class AccessWorldTest : public TempStoreTest {
public:
  static inline const QString kOwner = QStringLiteral("owner-1");
  static inline const QString kStaff = QStringLiteral("staff-1");
  static inline const QString kRole = QStringLiteral("role-1");

  void SetUp() override {
    TempStoreTest::SetUp();
    Clock::setFixed(DateTime::local(2026, 3, 5, 10, 0));
    storeFor(kOwner);
    permissions_ = std::make_unique<PermissionService>(store(), auth);
  }
  void TearDown() override {
    permissions_.reset();
    TempStoreTest::TearDown();
  }

  PermissionService& permissions() { return *permissions_; }
  using TempStoreTest::store;

  // Records of `owner` (the store is bound back to the session's owner afterwards).
  Role role(const QString& name, std::int64_t version = 1, const QString& id = kRole, const QString& owner = kOwner) {
    Role r = Role::create(name, QString(), id);
    r.permissionVersion = version;
    write(owner, [&] { store().upsertRole(r); });
    return r;
  }
  AppUser user(const QString& userId = kStaff, const QString& roleId = kRole, std::int64_t version = 1,
               bool active = true, const QString& owner = kOwner) {
    AppUser u = AppUser::create(userId, userId + "@example.com", std::nullopt, roleId, active);
    u.permissionVersion = version;
    write(owner, [&] { store().upsertAppUser(u); });
    return u;
  }
  // A live link, or a tombstone when the key starts with "~".
  void link(QString key, const QString& roleId = kRole) {
    const bool deleted = key.startsWith('~');
    if (deleted) key.remove(0, 1);
    RolePermission l = RolePermission::create("perm-" + key, key, roleId);
    l.deleted = deleted;
    write(kOwner, [&] { store().upsertRolePermission(l); });
  }
  // A grant or denial of the staff user, or a tombstone when the key starts with "~".
  void override_(QString key, bool allowed, const QString& userId = kStaff) {
    const bool deleted = key.startsWith('~');
    if (deleted) key.remove(0, 1);
    UserPermissionOverride o = UserPermissionOverride::create(allowed, QString(), QString(), key, userId, std::nullopt);
    o.deleted = deleted;
    write(kOwner, [&] { store().upsertUserOverride(o); });
  }

  // Sessions as sign-in leaves them.
  void startOwner(const QString& uid = kOwner) {
    auth.startOwnerSession({uid, uid + "@example.com"});
    permissions().initializeSession(uid);
  }
  void startStaff(const QString& userId = kStaff, const QString& owner = kOwner) {
    auth.startStaffSession({userId, AuthService::syntheticStaffEmail(userId)}, {owner, "session-token", userId});
    permissions().initializeSession(userId);
  }

  AuthService auth;

private:
  template <class F>
  void write(const QString& owner, F&& work) {
    const std::optional<QString> bound = store().currentOwnerUid();
    store().setScope(owner);
    work();
    store().setScope(bound);
  }

  std::unique_ptr<PermissionService> permissions_;
};
