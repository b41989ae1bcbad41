// The owner's administration of users over a real local store: who may change whose role and
// active flag, the version raised by each change, and the override save as one transaction (a
// save that fails part-way leaves every earlier override, denials included, in force).

#include "access/access_functions.h"
#include "access/permission_build.h"
#include "access/permission_keys.h"
#include "access/user_administration.h"
#include "common/run_task.h"
#include "common/stored_rows.h"
#include "remote/backend_client.h"
#include "unit/access/access_world.h"

#include <QUrl>
#include <memory>

namespace {

using namespace PermissionKeys;

// Runs each change as a signed-in owner or staff user and then reads the rows back from the store.
// The fixture seeds two roles, the owner and one staff user, and wires the administration to a
// client without a backend and to a sync callback that only records the owner's uid. A test adds
// role keys and overrides first, starts a session, runs the change to its end with runTask, and
// checks the stored rows or the permission set built from them.
class UserAdministrationTest : public AccessWorldTest {
public:
  void SetUp() override {
    AccessWorldTest::SetUp();
    // No backend: every call to it fails at once, so each change stays local only.
    backend_ = std::make_unique<BackendClient>(QUrl(), QString(),
                                               BackendClient::Options{.sessionFile = folder() + "/session.json"});
    functions_ = std::make_unique<AccessFunctions>(*backend_);
    admin_ = std::make_unique<UserAdministration>(UserAdministration::Services{
        .store = store(),
        .permissions = permissions(),
        .auth = auth,
        .functions = *functions_,
        .startSync = [this](const QString& ownerUid) { syncs << ownerUid; }});
    role("Counter");
    // The second role gives the tests somewhere to move a user; the owner holds it, while kStaff
    // starts in kRole.
    role("Manager", 1, "role-2");
    user(kOwner, "role-2");
    user(kStaff);
  }
  void TearDown() override {
    // Reverse order of construction: admin_ was given a reference to *functions_, which was built
    // over *backend_.
    admin_.reset();
    functions_.reset();
    backend_.reset();
    AccessWorldTest::TearDown();
  }

  UserAdministration& admin() { return *admin_; }
  // The user must exist, because the lookup's result is dereferenced directly.
  AppUser stored(const QString& userId) { return *store().getAppUserById(userId); }
  // The keys the user's own session would hold now.
  PermissionSet effective(const QString& userId = kStaff) { return buildMemberPermissions(store(), userId).permissions; }
  // Every write of the store's user table fails from now on, as a full disk would.
  void failUserWrites() {
    // The triggers become part of the database's schema, so adding them over a second connection
    // also affects the store's own writes.
    stored_rows::Connection c(databasePath());
    // A SQLite trigger names a single event, so inserts and updates need one each. ABORT undoes
    // only the failing statement and leaves the transaction open, so undoing the earlier writes is
    // up to the code that began it.
    for (const char* when : {"INSERT", "UPDATE"}) {
      const QByteArray sql = QByteArray("CREATE TRIGGER fail_user_") + when + " BEFORE " + when +
                             " ON \"AppUser\" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END";
      ASSERT_EQ(sqlite3_exec(c.get(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
  }
  // Runs the change and gives the refusal's message, or an empty string when it was not refused.
  // The task's own result is dropped, and any other exception passes through to the test.
  QString refusalOf(Task<bool> change) {
    try {
      runTask(std::move(change));
    } catch (const UserAccessRefusal& refusal) {
      return refusal.message();
    }
    return QString();
  }

  // One owner uid for each sync the administration asked for, in order.
  QStringList syncs;

private:
  std::unique_ptr<BackendClient> backend_;
  std::unique_ptr<AccessFunctions> functions_;
  std::unique_ptr<UserAdministration> admin_;
};

TEST_F(UserAdministrationTest, NoSessionChangesTheRoleOrActiveFlagOfItsOwnOrTheOwnersAccount) {
  user("staff-admin");
  // staff-admin receives the right through its role, so the staff cases get past the permission
  // check and meet the account rules.
  link(kAdminManageUsers);
  struct Case {
    const char* name;
    QString session;
    QString target;
    // Empty when the change is allowed, which matches what refusalOf returns then.
    QString refusal;
  };
  const Case cases[] = {
      {"the owner's own account", kOwner, kOwner, UserAdministration::kOwnAccess},
      {"a staff administrator's own account", "staff-admin", "staff-admin", UserAdministration::kOwnAccess},
      {"the owner's account, by a staff administrator", "staff-admin", kOwner, UserAdministration::kOwnerAccess},
      {"another staff user, by the owner", kOwner, kStaff, QString()},
      {"another staff user, by a staff administrator", "staff-admin", kStaff, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the staff session of the case before, so that an owner case does not run under it.
    auth.clearStaffSession();
    if (c.session == kOwner) startOwner();
    else startStaff(c.session);
    // With the right held in every case, a refusal can only come from whose account is being
    // changed.
    ASSERT_TRUE(permissions().hasPermission(kAdminManageUsers));
    const AppUser before = stored(c.target);
    // The lock reported in advance must be the same text that the change itself would refuse with.
    EXPECT_EQ(admin().accessLockOf(before), c.refusal);
    EXPECT_EQ(refusalOf(admin().setActive(c.target, !before.isActive)), c.refusal);
    // Always a role the user does not have, since assigning the present one writes nothing and
    // would not raise the version.
    const QString otherRole = before.roleId == kRole ? QStringLiteral("role-2") : kRole;
    EXPECT_EQ(refusalOf(admin().assignRole(c.target, otherRole)), c.refusal);
    const AppUser after = stored(c.target);
    if (c.refusal.isEmpty()) {
      // One step for the flag and one for the role. It is compared with the row read before
      // because putting things back raises the version too: the first kStaff case goes from 1 to 3
      // and then to 5, so the next one expects 7.
      EXPECT_EQ(after.permissionVersion, before.permissionVersion + 2);
      EXPECT_EQ(after.roleId, otherRole);
      EXPECT_NE(after.isActive, before.isActive);
      // Put back for the next case.
      runTask(admin().setActive(c.target, before.isActive));
      runTask(admin().assignRole(c.target, before.roleId));
    } else {
      EXPECT_EQ(after.permissionVersion, before.permissionVersion) << "nothing is written";
      EXPECT_EQ(after.roleId, before.roleId);
      EXPECT_EQ(after.isActive, before.isActive);
    }
  }
}

TEST_F(UserAdministrationTest, EachChangeRaisesTheVersionByOneAndSameRoleWritesNothing) {
  startOwner();
  // The result tells whether the backend took the change, so false here still goes with a stored
  // change.
  EXPECT_FALSE(runTask(admin().setActive(kStaff, false))) << "no backend: stored locally only";
  EXPECT_EQ(stored(kStaff).permissionVersion, 2);
  EXPECT_FALSE(stored(kStaff).isActive);
  EXPECT_EQ(syncs, QStringList{kOwner}) << "a sync carries the change whatever the backend said";

  // True even without a backend, because there is nothing to send.
  EXPECT_TRUE(runTask(admin().assignRole(kStaff, kRole))) << "the role the user has already";
  EXPECT_EQ(stored(kStaff).permissionVersion, 2);

  runTask(admin().assignRole(kStaff, "role-2"));
  EXPECT_EQ(stored(kStaff).permissionVersion, 3);
  EXPECT_EQ(stored(kStaff).roleId, "role-2");
  // An unknown role is refused before anything is written, so the version stays at 3.
  EXPECT_EQ(refusalOf(admin().assignRole(kStaff, "no-such-role")), UserAdministration::kRoleGone);
  EXPECT_EQ(stored(kStaff).permissionVersion, 3);
}

TEST_F(UserAdministrationTest, ARightWithdrawnBeforeTheChangeWritesNothing) {
  user("staff-admin");
  // This time no key is linked to the role. The target is another staff user, so the refusal comes
  // from the missing right and not from the rule about one's own account.
  startStaff("staff-admin");
  ASSERT_FALSE(permissions().hasPermission(kAdminManageUsers));
  EXPECT_EQ(refusalOf(admin().setActive(kStaff, false)), UserAdministration::kNoPermission);
  EXPECT_EQ(refusalOf(admin().assignRole(kStaff, "role-2")), UserAdministration::kNoPermission);
  EXPECT_EQ(refusalOf(admin().saveOverrides(kStaff, {{kSalesView, OverrideChoice::grant}})),
            UserAdministration::kNoPermission);
  EXPECT_EQ(stored(kStaff).permissionVersion, 1);
  EXPECT_TRUE(admin().loadOverrides(kStaff).isEmpty());
}

TEST_F(UserAdministrationTest, AFailedOverrideSaveLeavesTheEarlierOverridesInForce) {
  link(kSalesView);
  link(kSalesCreate);
  // The two overrides pull in opposite directions, one taking away a key the role gives and one
  // adding a key it lacks, so losing either would change the effective set.
  override_(kSalesCreate, false);  // denied on top of the role
  override_(kExpensesView, true);
  startOwner();
  const PermissionSet before = effective();
  ASSERT_FALSE(before.contains(kSalesCreate));
  ASSERT_TRUE(before.contains(kExpensesView));

  // Set up only after the seeding, which has to write users itself.
  failUserWrites();
  // The new choices would lift the denial; the user's row, the save's last write, fails.
  EXPECT_ANY_THROW(runTask(admin().saveOverrides(kStaff, {{kExpensesView, OverrideChoice::grant}})));

  QStringList live;
  // Each live row becomes its key and a sign, so "sales.create-" is a denial and a lifted or
  // flipped row shows in the text.
  for (const UserPermissionOverride& row : admin().loadOverrides(kStaff))
    live << row.permissionName + (row.allowed ? "+" : "-");
  EXPECT_EQ(live, (QStringList{"sales.create-", "expenses.view+"}));
  EXPECT_TRUE(effective().sameMembers(before)) << "the denial still holds";
  // A sync is asked for only after a save that went through.
  EXPECT_TRUE(syncs.isEmpty());
}

TEST_F(UserAdministrationTest, ASaveReplacesTheOverridesAsAWhole) {
  override_(kSalesView, true);
  override_(kSalesCreate, true);
  override_("reports.export", false);  // no key of the catalogue
  // Two live rows of one key: both must go, or the earlier one would still deny.
  override_(kExpensesView, false);
  override_(kExpensesView, false);
  startOwner();
  const QList<UserPermissionOverride> old = admin().loadOverrides(kStaff);
  // Copied before the save; index 1 is sales.create, the second override seeded above.
  const UserPermissionOverride oldCreate = old[1];

  // Five live rows over four keys go in and two keys are chosen: sales.create turns into a denial
  // in its old row, ledger access is new, and the other four rows must go, even the one whose key
  // is outside the catalogue.
  EXPECT_FALSE(runTask(admin().saveOverrides(
      kStaff, {{kSalesCreate, OverrideChoice::deny}, {kLedgerAccess, OverrideChoice::grant}})));

  QHash<QString, UserPermissionOverride> now;
  for (const UserPermissionOverride& row : admin().loadOverrides(kStaff)) now.insert(row.permissionName, row);
  ASSERT_EQ(now.size(), 2);
  EXPECT_TRUE(now[kLedgerAccess].allowed);
  const UserPermissionOverride& create = now[kSalesCreate];
  EXPECT_FALSE(create.allowed);
  EXPECT_EQ(create.overrideId, oldCreate.overrideId) << "a kept key keeps its row";
  EXPECT_EQ(create.createdAt, oldCreate.createdAt);
  EXPECT_EQ(create.version, 1);
  EXPECT_EQ(create.reason, OverrideRules::kReason);
  // The whole save counts as one change, so the version goes from 1 to 2 however many rows it
  // touched.
  EXPECT_EQ(stored(kStaff).permissionVersion, 2);

  // Nothing chosen: no live row, and the version still moves.
  runTask(admin().saveOverrides(kStaff, {}));
  EXPECT_TRUE(admin().loadOverrides(kStaff).isEmpty());
  EXPECT_EQ(stored(kStaff).permissionVersion, 3);
  // Withdrawn rows are marked deleted with a time, not erased; loadOverrides leaves them out, so
  // they are looked for through the sync query.
  const QList<UserPermissionOverride> tombstones = store().loadAllUserOverridesForSync(DateTime());
  for (const UserPermissionOverride& row : tombstones) {
    EXPECT_TRUE(row.deleted) << row.permissionName.toStdString();
    EXPECT_TRUE(row.deletedAt.has_value());
  }
}

TEST_F(UserAdministrationTest, AnOverrideChangesTheEffectiveSet) {
  link(kSalesView);
  startOwner();
  ASSERT_TRUE(effective().contains(kSalesView));
  // One choice goes against the role and one beyond it. effective() builds the set again from the
  // stored rows, so it shows the save at once.
  runTask(admin().saveOverrides(kStaff, {{kSalesView, OverrideChoice::deny}, {kExpensesView, OverrideChoice::grant}}));
  EXPECT_FALSE(effective().contains(kSalesView));
  EXPECT_TRUE(effective().contains(kExpensesView));
  // Nobody chose this key: building the permissions adds it because expenses.view is held.
  EXPECT_TRUE(effective().contains(kExpenseAccess)) << "an entry key opens its module";
}

}  // namespace
