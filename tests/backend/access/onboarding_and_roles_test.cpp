// Onboarding of an owner and the per-credential staff roles, on a real local store against the
// local backend: the default roles under the ids every device derives, the merge of same-named
// roles, the owner's admin user, custom and retail roles saved and read back, a role the backend
// refused never taken as published, and a user's overrides replaced as a whole.

#include "access/access_functions.h"
#include "access/role_ids.h"
#include "access/staff_role_service.h"
#include "access/user_onboarding_service.h"
#include "backend/remote/backend_test_support.h"
#include "common/backend_refusal.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "sync/access_table_calls.h"
#include "sync/table_gateway.h"

#include <QUuid>
#include <algorithm>

namespace {

// One installation's local store.
struct LocalDevice {
  explicit LocalDevice(const QString& owner) : database(folder.path()), store(database) {
    store.setScope(owner);
    store.init();
  }
  // Declaration order matters: the database takes the folder's path and the store takes the
  // database, so they are built in this order and destroyed in reverse, with the folder removed
  // last.
  QTemporaryDir folder;
  LocalDatabase database;
  LocalStorageService store;
};

// Signs up an owner for each test and builds the gateway, table calls and functions on that
// owner's client. Local devices are made by the tests themselves, so one test can hold several for
// the same owner.
class AccessSetupTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    email = uniqueEmail();
    client = newClient("owner");
    owner = signUpAndIn(*client, email, QStringLiteral("pass-word-roles"));
    gateway = std::make_unique<TableGateway>(*client);
    tables = std::make_unique<AccessTableCalls>(*client, *gateway);
    functions = std::make_unique<AccessFunctions>(*client);
  }

  // The service is returned as a temporary; inside runTask(...) it lives to the end of the full
  // expression, so it outlasts the task it started. The offline flag is captured by value because
  // the parameter is gone when the callback runs. No sync takes place: startSync only notes the
  // owner, which lets tests check whether one was asked for.
  UserOnboardingService onboardingOn(LocalDevice& device, bool offline = false) {
    return UserOnboardingService({.store = device.store,
                                  .tables = *tables,
                                  .functions = *functions,
                                  .offlineMode = [offline] { return offline; },
                                  .startSync = [this](const QString& uid) { syncsStarted.append(uid); }});
  }

  // Keeps the order in which the store returns the links; several tests compare that order
  // directly.
  static QStringList linkNames(LocalStorageService& store, const QString& roleId) {
    QStringList names;
    for (const RolePermission& link : store.loadRolePermissions(roleId)) names.append(link.permissionName);
    return names;
  }
  // Writes the role and its links to the local store only, as if they had been made without the
  // onboarding service. Each link gets a random permission id, so two roles holding the same key
  // agree in its name but not in its id.
  Role addRole(LocalStorageService& store, const QString& name, const QStringList& links,
               const std::optional<QString>& id = std::nullopt) {
    Role role = Role::create(name, QStringLiteral("made apart"), id);
    store.upsertRole(role);
    for (const QString& key : links) {
      RolePermission link =
          RolePermission::create(QUuid::createUuid().toString(QUuid::WithoutBraces), key, role.roleId);
      store.upsertRolePermission(link);
    }
    return role;
  }
  // Deleted rows are returned too, since only the one column is filtered; callers that want live
  // rows must check "deleted" themselves.
  QJsonArray backendRows(const QString& table, const QString& column, const QString& value) {
    TableRequest request = client->from(table);
    request.eq(column, value);
    return runTask(request.select());
  }

  QString email;
  QString owner;
  QStringList syncsStarted;
  // Declared before the three objects that are built on it, so it is destroyed after them.
  std::unique_ptr<BackendClient> client;
  std::unique_ptr<TableGateway> gateway;
  std::unique_ptr<AccessTableCalls> tables;
  std::unique_ptr<AccessFunctions> functions;
};

TEST_F(AccessSetupTest, AFirstOnboardingMakesTheDefaultRolesAndTheAdminUserAlikeOnEveryDevice) {
  LocalDevice first(owner);
  const std::optional<AppUser> user = runTask(onboardingOn(first).onboardUser(email, owner));
  ASSERT_TRUE(user);
  EXPECT_EQ(user->name, QStringLiteral("Admin"));
  EXPECT_EQ(user->roleId, deterministicRoleId(owner, "admin"));
  EXPECT_EQ(user->permissionVersion, 1);
  EXPECT_TRUE(user->isActive);

  QStringList described;
  for (const Role& role : first.store.loadRoles()) {
    // The id is recomputed from the owner and the stored name, so a role saved under a random id
    // would fail here.
    EXPECT_EQ(role.roleId, deterministicRoleId(owner, role.name)) << role.name.toStdString();
    described.append(role.name + (role.isSystemRole ? " system: " : ": ") + role.description);
  }
  // Sorted because the order in which the store lists roles is not what is being checked.
  described.sort();
  EXPECT_EQ(described, (QStringList{"admin system: Full system access for authenticated email/password users",
                                    "manager: Can manage daily operations and transactions",
                                    "viewer system: Read-only access - can view business data"}));
  // Onboarding ran in online mode, yet asked for no sync of its own.
  EXPECT_TRUE(syncsStarted.isEmpty());

  // Another computer of the same owner gives its roles the same ids.
  LocalDevice second(owner);
  // This device reports offline mode, so the equal ids below also show that they do not depend on
  // the mode.
  runTask(onboardingOn(second, true).onboardUser(email, owner));
  auto ids = [](LocalStorageService& store) {
    QStringList list;
    for (const Role& role : store.loadRoles()) list.append(role.roleId);
    list.sort();
    return list;
  };
  EXPECT_EQ(ids(first.store), ids(second.store));

  // A stored name with blanks around it is saved trimmed, as a new version.
  AppUser blank = *user;
  blank.name = QStringLiteral(" Boss ");
  // Written straight to the store with the version still at 1; the rise to 2 below therefore comes
  // from the onboarding that trims the name.
  first.store.upsertAppUser(blank);
  const std::optional<AppUser> repaired = runTask(onboardingOn(first).onboardUser(email, owner));
  ASSERT_TRUE(repaired);
  EXPECT_EQ(repaired->name, QStringLiteral("Boss"));
  EXPECT_EQ(repaired->permissionVersion, 2);
  // Read again from the store, because the returned user alone would not show that the trimmed
  // name was saved.
  EXPECT_EQ(first.store.getAppUserById(owner)->name, QStringLiteral("Boss"));
}

TEST_F(AccessSetupTest, AUsersOverridesAreReplacedAsAWhole) {
  LocalDevice device(owner);
  ASSERT_TRUE(runTask(onboardingOn(device).onboardUser(email, owner)));
  // The owner's own user row, as the first synchronisation sends it.
  QList<AppUser> published{*device.store.getAppUserById(owner)};
  runTask(gateway->pushAppUsers(std::move(published)));
  const QJsonArray users = backendRows(QStringLiteral("app_users"), QStringLiteral("user_id"), owner);
  ASSERT_EQ(users.size(), 1);
  // Taken after the push and before the replacements, so the final check counts only what the
  // replacements add.
  const qint64 version = users[0][QStringLiteral("permission_version")].toInteger();
  auto overrideOf = [&](const QString& key, bool allowed) {
    return UserPermissionOverride::create(allowed, owner, QString(), key, owner, QStringLiteral("why"));
  };
  UserPermissionOverride gone = overrideOf(QStringLiteral("expenses.view"), true);
  gone.deleted = true;  // a row set back to the role is not sent
  // Two of the three overrides are live: sales.view is denied and ledger.access is granted. The
  // deleted expenses.view must leave no row behind.
  EXPECT_TRUE(runTask(functions->replaceUserPermissionOverridesAtomic(
      {overrideOf(QStringLiteral("sales.view"), false), overrideOf(QStringLiteral("ledger.access"), true), gone},
      owner, owner)));
  // The new list names sales.view alone. That override turns from denied to granted, and
  // ledger.access, being absent from the list, is set back to the role.
  EXPECT_TRUE(runTask(functions->replaceUserPermissionOverridesAtomic({overrideOf(QStringLiteral("sales.view"), true)},
                                                                      owner, owner)));
  QStringList rows;
  for (const QJsonValue row : backendRows(QStringLiteral("user_permission_overrides"), QStringLiteral("user_id"), owner))
    rows << row[QStringLiteral("permission_name")].toString() + (row[QStringLiteral("deleted")].toBool() ? " gone" : "") +
                (row[QStringLiteral("allowed")].toBool() ? " granted" : " denied");
  rows.sort();
  // A dropped override stays as a row marked deleted and keeps its last allowed value, hence "gone
  // granted" for ledger.access. There is no expenses.view row at all, which shows that the deleted
  // entry was not sent.
  EXPECT_EQ(rows, (QStringList{"ledger.access gone granted", "sales.view granted"}));
  // Two replacements add two to the version, although they carried three live overrides between
  // them: the count goes by call, not by row.
  EXPECT_EQ(backendRows(QStringLiteral("app_users"), QStringLiteral("user_id"), owner)[0][QStringLiteral(
                "permission_version")]
                .toInteger(),
            version + 2);
  // Another owner's user is refused, and the wrapper says so without throwing.
  EXPECT_FALSE(runTask(functions->replaceUserPermissionOverridesAtomic({}, owner, QStringLiteral("nobody"))));
}

TEST_F(AccessSetupTest, RolesOfOneNameAreMergedIntoTheRoleOfTheNamesId) {
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    // The list belongs to the fixture and would otherwise carry the online round's sync into the
    // offline round.
    syncsStarted.clear();
    LocalDevice device(owner);
    LocalStorageService& store = device.store;
    // The names "viewer" and "Viewer" differ only in case and must fall into one group. Neither
    // role has the derived id, so the merge has to create the role that is kept.
    const Role few = addRole(store, "viewer", {"sales.view", "items.view", "parties.view"});
    const Role many =
        addRole(store, "Viewer", {"sales.view", "customers.view", "inventory.view", "reports.view", "expense.view"});
    // This role already has the id derived from "clerk", so it is the one kept, and clerkCopy is
    // folded into it.
    const Role clerk = addRole(store, "Clerk", {"sales.view"}, deterministicRoleId(owner, "clerk"));
    const Role clerkCopy = addRole(store, "clerk", {"sales.create"});
    // The blanks are part of the stored name. This role must not be taken for a second "admin".
    const Role spaced = addRole(store, " admin ", {});
    const Role admin = addRole(store, "admin", {}, deterministicRoleId(owner, "admin"));
    AppUser staff = AppUser::create("qr_staff", "staff@example.com", QStringLiteral("Till"), few.roleId, true);
    store.upsertAppUser(staff);

    // The count is of roles merged away: few, many and clerkCopy. The two admin roles add nothing
    // to it.
    EXPECT_EQ(runTask(onboardingOn(device, offline).dedupeDefaultRoles(owner)), 3);

    // The viewer keeper is new, modelled on the role with the most permissions, and holds the union.
    const QString viewerId = deterministicRoleId(owner, "viewer");
    const std::optional<Role> keeper = store.getRoleById(viewerId);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->name, QStringLiteral("Viewer"));
    // The larger role's five names come first, followed by those that only the smaller one has.
    // With sales.view shared, 5 + 3 - 1 gives seven links.
    EXPECT_EQ(linkNames(store, viewerId), (QStringList{"sales.view", "customers.view", "inventory.view", "reports.view",
                                                       "expense.view", "items.view", "parties.view"}));
    for (const Role& gone : {few, many, clerkCopy}) {
      EXPECT_FALSE(store.getRoleById(gone.roleId)) << gone.name.toStdString();
      EXPECT_TRUE(linkNames(store, gone.roleId).isEmpty());
    }
    // The kept role's own link stays in front and the copy's link is added behind it.
    EXPECT_EQ(linkNames(store, clerk.roleId), (QStringList{"sales.view", "sales.create"}));
    // Both admin roles remain, since " admin " and "admin" are not treated as one name here.
    EXPECT_TRUE(store.getRoleById(spaced.roleId));
    EXPECT_TRUE(store.getRoleById(admin.roleId));
    const std::optional<AppUser> moved = store.getAppUserById("qr_staff");
    ASSERT_TRUE(moved);
    // The staff user pointed at one of the removed roles, so the merge must move the user to the
    // kept role; the move also raises the user's permission version.
    EXPECT_EQ(moved->roleId, viewerId);
    EXPECT_EQ(moved->permissionVersion, 2);
    // Two groups were merged, but online mode asks for one sync only, and offline mode asks for
    // none.
    EXPECT_EQ(syncsStarted, offline ? QStringList{} : QStringList{owner});
  }
}

TEST_F(AccessSetupTest, CustomAndRetailRolesAreSavedAndPublished) {
  LocalDevice device(owner);
  LocalStorageService& store = device.store;
  StaffRoleService roles(store, *tables, *functions);

  // The second entry is the first with blanks around it. Trimming makes them equal, so three
  // entries yield two links.
  const QString custom =
      runTask(roles.createCustomRole(owner, {"purchase.access", " purchase.access ", "sales.access"}));
  const std::optional<Role> stored = store.getRoleById(custom);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->name.startsWith(StaffRoleService::kCustomRolePrefix));
  EXPECT_FALSE(stored->name.startsWith(StaffRoleService::kRetailRolePrefix));
  EXPECT_TRUE(stored->description.startsWith("Custom permissions for QR token ("));
  EXPECT_EQ(linkNames(store, custom), (QStringList{"purchase.access", "sales.access"}));
  // The definitions were seeded here and in the backend.
  const QJsonArray published = backendRows("permissions", "owner_uid", owner);
  // One definition for each distinct name, so the repeated purchase.access adds no third row.
  ASSERT_EQ(published.size(), 2);
  for (const QJsonValue& row : published)
    if (row["name"] == "purchase.access") {
      // The description is built from the name with its parts swapped: "purchase.access" becomes
      // "Access purchase".
      EXPECT_EQ(row["description"].toString(), "Access purchase");
    }
  EXPECT_EQ(store.loadPermissions().size(), 2);
  // Creating the role also published it; the test runs no sync in between.
  EXPECT_EQ(backendRows("roles", "id", custom).size(), 1);
  QStringList remoteLinks;
  for (const QJsonValue& row : backendRows("role_permissions", "role_id", custom))
    if (!row["deleted"].toBool()) remoteLinks.append(row["permission_name"].toString());
  remoteLinks.sort();
  EXPECT_EQ(remoteLinks, (QStringList{"purchase.access", "sales.access"}));

  // A second role reuses the catalogue; a definition only the backend holds is fetched, not made.
  Permission remoteOnly = StaffRoleService::permissionFromName(owner, "ledger.access");
  // Sent through the table calls, past the local store, so this device does not hold the
  // definition when the next role is made.
  runTask(tables->pushPermissions({remoteOnly}));
  const QString second = runTask(roles.createCustomRole(owner, {"sales.access", "ledger.access"}));
  EXPECT_NE(store.getRoleById(second)->name, stored->name);
  const QList<RolePermission> secondLinks = store.loadRolePermissions(second);
  ASSERT_EQ(secondLinks.size(), 2);
  // The links keep the order asked for: sales.access is first in this role and second in the
  // custom one. Equal permission ids mean that both roles point at one definition.
  EXPECT_EQ(secondLinks[0].permissionId, store.loadRolePermissions(custom)[1].permissionId);
  // The link must carry the id of the definition pushed above, not that of a second one made for
  // the same name.
  EXPECT_EQ(secondLinks[1].permissionId, remoteOnly.permissionId);
  // The two earlier definitions plus ledger.access; sales.access was reused and not published
  // again.
  EXPECT_EQ(backendRows("permissions", "owner_uid", owner).size(), 3);

  const QString retail = runTask(roles.createRetailRole(owner));
  EXPECT_TRUE(store.getRoleById(retail)->name.startsWith(StaffRoleService::kRetailRolePrefix));
  // Compared without sorting, so the links must also be stored in the order of the list.
  EXPECT_EQ(linkNames(store, retail), StaffRoleService::retailPermissionNames());
  qsizetype remoteRetail = 0;
  for (const QJsonValue& row : backendRows("role_permissions", "role_id", retail))
    remoteRetail += !row["deleted"].toBool();
  // Each link not marked deleted added one to the sum, so this is the number of live links in the
  // backend.
  EXPECT_EQ(remoteRetail, 7);
}

// A role the backend refuses is not confirmed: its creation fails saying so, and the role stays
// stored here with its links. Once the backend takes roles again, the same role is sent with its
// links, and only then is it confirmed.
TEST_F(AccessSetupTest, RoleTheBackendRefusedIsNotConfirmedUntilSentAgain) {
  LocalDevice device(owner);
  StaffRoleService roles(device.store, *tables, *functions);
  for (const bool retail : {false, true}) {
    SCOPED_TRACE(retail ? "retail role" : "custom role");
    QString refusedId;
    {
      // The refusal lasts as long as this object. The inner block ends it before the checks below,
      // which need a backend that takes roles again.
      BackendRefusal refusal(QStringLiteral("roles"), owner);
      try {
        const QString issued =
            runTask(retail ? roles.createRetailRole(owner) : roles.createCustomRole(owner, {"sales.access"}));
        // ADD_FAILURE records the failure without leaving the test. The rest of the round needs
        // the refused role's id, so it is skipped and the next kind of role is tried.
        ADD_FAILURE() << "a role the backend refused was given as published: " << issued.toStdString();
        continue;
      } catch (const RoleNotOnServerError& error) {
        // The exception is where the id of the locally stored role comes from, as the failed
        // creation returns nothing.
        refusedId = error.roleId;
      }
    }
    ASSERT_TRUE(device.store.getRoleById(refusedId)) << "the refused role stays for the next sync";
    EXPECT_FALSE(linkNames(device.store, refusedId).isEmpty());
    EXPECT_TRUE(backendRows("roles", "id", refusedId).isEmpty());
    // The refusal has ended by now, yet confirming still fails: it does not send the role itself,
    // which is left to publishStoredRole.
    EXPECT_THROW(runTask(roles.confirmRole(owner, refusedId)), RoleNotOnServerError);

    // The returned id is the same one, so the stored role is sent and no second role is made in
    // its place.
    EXPECT_EQ(runTask(roles.publishStoredRole(owner, refusedId)), refusedId);
    EXPECT_EQ(backendRows("roles", "id", refusedId).size(), 1);
    EXPECT_NO_THROW(runTask(roles.confirmRole(owner, refusedId)));
    QStringList remoteLinks;
    for (const QJsonValue& row : backendRows("role_permissions", "role_id", refusedId))
      if (!row["deleted"].toBool()) remoteLinks.append(row["permission_name"].toString());
    // The store and the backend may list the links in different orders, so both lists are sorted
    // before they are compared.
    QStringList localLinks = linkNames(device.store, refusedId);
    remoteLinks.sort();
    localLinks.sort();
    EXPECT_EQ(remoteLinks, localLinks);
  }
}

}  // namespace
