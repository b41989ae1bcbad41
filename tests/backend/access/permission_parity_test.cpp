// The device and the backend must agree on what a staff user may do: the backend enforces the
// same permission rules on every staff write. Access records are written to the local backend
// as an owner, pulled to a device's local store as a sync does, and the set each staff user's
// session builds there is compared with the set the backend resolves from its own rows.

#include "access/auth_service.h"
#include "access/permission_service.h"
#include "backend/remote/backend_test_support.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "sync/table_gateway.h"

#include <QUuid>
#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace {

// One staff user with a role of their own. The two flags come last and have defaults, so only the
// cases about an inactive user or a deleted role spell them out. A role without live links still
// gives permissions, by its name: "Viewer" with only a deleted link falls back to the standard
// list.
struct StaffCase {
  const char* name;
  QString roleName;
  QList<QString> links;  // "~key": a deleted link
  QList<QString> grants;
  QList<QString> denials;  // "~key": a deleted denial
  bool active = true;
  bool roleDeleted = false;
};

// Holds both sides of the comparison: the owner's client and gateway write and pull the backend's
// rows, and the local store stands for the device.
class PermissionParityTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    ASSERT_TRUE(storeFolder_.isValid());
    client_ = newClient("owner");
    owner_ = signUpAndIn(*client_, uniqueEmail(), "pass-word-access");
    tables_ = std::make_unique<TableGateway>(*client_);
    database_ = std::make_unique<LocalDatabase>(storeFolder_.path());
    store_ = std::make_unique<LocalStorageService>(*database_);
    store_->setScope(owner_);
  }

  // The backend's own answer, sorted here (the database's collation may order text otherwise).
  QList<QString> backendEffectivePermissions(const QString& userId) {
    const LocalBackend& backend = LocalBackend::shared();
    const QByteArray conninfo =
        QString("host=%1 port=%2 user=postgres dbname=postgres").arg(backend.pgHost).arg(backend.pgPort).toUtf8();
    PGconn* db = PQconnectdb(conninfo.constData());
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a list.
    EXPECT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    const QByteArray owner = owner_.toUtf8(), user = userId.toUtf8();
    // The array holds bare pointers into the two byte arrays, which are named variables so that
    // they outlive the query.
    const char* params[] = {owner.constData(), user.constData()};
    PGresult* r = PQexecParams(db, "SELECT array_to_string(app_private.effective_permissions($1, $2), ',')", 2, nullptr,
                               params, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(db);
    // PQgetvalue points into the result, so the text is copied into a QString before PQclear frees
    // it.
    const QString joined = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    PQfinish(db);
    // Splitting an empty string would give one empty key; a user without permissions must give an
    // empty list instead.
    QList<QString> keys = joined.isEmpty() ? QList<QString>{} : joined.split(',');
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  QTemporaryDir storeFolder_;
  std::unique_ptr<BackendClient> client_;
  std::unique_ptr<TableGateway> tables_;
  std::unique_ptr<LocalDatabase> database_;
  std::unique_ptr<LocalStorageService> store_;
  QString owner_;
};

// Splits "~key" into the key and whether it is deleted.
std::pair<QString, bool> marked(const QString& key) {
  return key.startsWith('~') ? std::pair{key.mid(1), true} : std::pair{key, false};
}

TEST_F(PermissionParityTest, DeviceAndBackendResolveTheSameSetFromTheSameRows) {
  // The position matters: staff ids are collected in the same order, and cases[i] later names the
  // case of staffIds[i].
  const StaffCase cases[] = {
      {"a Manager role without links", "Manager", {}, {}, {}},
      {"the viewer list with a granted create key", "Viewer", {}, {"expenses.create"}, {}},
      {"a denied module", "Custom", {"sales.access", "sales.create", "parties.view"}, {}, {"sales.access"}},
      {"a denied view beside a create key", "Custom", {"parties.create"}, {}, {"parties.view"}},
      {"a denied ledger", "Custom", {"inventory.view"}, {}, {"ledger.access"}},
      {"a derived access key", "Custom", {"salary.view"}, {}, {}},
      {"deleted links and overrides", "Custom", {"sales.view", "~purchases.view"}, {}, {"~sales.view"}},
      {"only deleted links: the standard list", "Viewer", {"~sales.create"}, {}, {}},
      {"an inactive user", "Admin", {}, {}, {}, false},
      {"a deleted role", "Admin", {}, {}, {}, true, true},
      {"an Admin role without links", "Admin", {}, {}, {}},
      {"a grant and a denial of one key", "Viewer", {}, {"sales.create"}, {"sales.create"}},
  };
  QList<Role> roles;
  QList<AppUser> users;
  QList<RolePermission> links;
  QList<UserPermissionOverride> overrides;
  QList<QString> staffIds;
  for (const StaffCase& c : cases) {
    // Several cases share a role name such as "Custom", so each gets a fresh role id and its links
    // cannot reach another case's user.
    const QString roleId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString staff = "qr_" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    staffIds << staff;
    Role role = Role::create(c.roleName, QString(), roleId);
    role.ownerUid = owner_;
    role.deleted = c.roleDeleted;
    roles << role;
    AppUser user =
        AppUser::create(staff, AuthService::syntheticStaffEmail(staff), std::nullopt, roleId, c.active, owner_);
    users << user;
    for (const QString& entry : c.links) {
      const auto [key, deleted] = marked(entry);
      // The permission id is made from the key, so roles that hold the same key refer to the same
      // id.
      RolePermission link = RolePermission::create("perm-" + key, key, roleId, owner_);
      link.deleted = deleted;
      links << link;
    }
    // Grants and denials become the same kind of row and differ in the allowed flag. The last case
    // thus gives one user two rows for sales.create, one allowing it and one denying it.
    for (const auto& [list, allowed] : {std::pair{c.grants, true}, std::pair{c.denials, false}}) {
      for (const QString& entry : list) {
        const auto [key, deleted] = marked(entry);
        UserPermissionOverride o = UserPermissionOverride::create(allowed, owner_, QString(), key, staff, std::nullopt);
        o.deleted = deleted;
        overrides << o;
      }
    }
  }
  // Roles go first because the users and links sent after them refer to their ids.
  runTask(tables_->pushRoles(roles));
  runTask(tables_->pushAppUsers(users));
  runTask(tables_->pushRolePermissions(links));
  runTask(tables_->pushUserOverrides(overrides));

  // The device pulls the owner's access rows into its store.
  const DateTime since = DateTime::utc(2020, 1, 1);
  QList<Role> pulledRoles = runTask(tables_->pullRoles(owner_, since));
  QList<AppUser> pulledUsers = runTask(tables_->pullAppUsers(owner_, since));
  QList<RolePermission> pulledLinks = runTask(tables_->pullRolePermissions(owner_, since));
  QList<UserPermissionOverride> pulledOverrides = runTask(tables_->pullUserOverrides(owner_, since));
  // The cases make twelve roles, twelve users, nine links and seven overrides. Deleted rows are
  // among them and must be pulled as well, since the device has to know of them to resolve the
  // same set.
  ASSERT_EQ(pulledRoles.size(), roles.size());
  ASSERT_EQ(pulledUsers.size(), users.size());
  ASSERT_EQ(pulledLinks.size(), links.size());
  ASSERT_EQ(pulledOverrides.size(), overrides.size());
  store_->bulkUpsert(pulledRoles);
  store_->saveAppUsers(pulledUsers);
  store_->saveRolePermissions(pulledLinks);
  store_->saveUserOverrides(pulledOverrides);

  AuthService auth;
  PermissionService permissions(*store_, auth);
  for (int i = 0; i < staffIds.size(); ++i) {
    const QString& staff = staffIds[i];
    // The session is started before the permissions are initialised, as the permission service
    // works with this auth object.
    auth.startStaffSession({staff, AuthService::syntheticStaffEmail(staff)}, {owner_, "session-token", staff});
    // One service goes through all the users, so each call must replace the previous user's set
    // and not add to it.
    permissions.initializeSession(staff);
    QList<QString> device = permissions.permissions().keys();
    std::sort(device.begin(), device.end());
    EXPECT_EQ(device, backendEffectivePermissions(staff)) << cases[i].name;
    // Equality alone would also hold if both sides wrongly came out empty. Only the inactive user
    // and the user of the deleted role may have no permissions.
    EXPECT_EQ(device.isEmpty(), !cases[i].active || cases[i].roleDeleted) << cases[i].name;
    EXPECT_FALSE(permissions.state()->error.has_value()) << cases[i].name;
  }

  // The last staff session is ended first, so that the owner's set is not resolved as that staff
  // user's.
  auth.clearStaffSession();
  auth.startOwnerSession({owner_, "owner@example.com"});
  permissions.initializeSession(owner_);
  QList<QString> device = permissions.permissions().keys();
  std::sort(device.begin(), device.end());
  // The fixed number catches a key lost on both sides at once, which the comparison below would
  // not notice.
  EXPECT_EQ(device.size(), 50);
  EXPECT_EQ(device, backendEffectivePermissions(owner_)) << "the owner";
}

}  // namespace
