// The user administration's rules without the store: names, order, role names and the override
// groups and rows.

#include "access/override_choices.h"
#include "access/permission_keys.h"
#include "access/user_access_rules.h"

#include <gtest/gtest.h>

namespace {

// Checks rules that are plain functions over values built in memory, so each test compares results
// directly. The user half covers the label a user is shown and sorted by, and which roles can be
// named or assigned. The override half follows a round trip: stored rows become one choice per
// key, the choices are edited, and replacement rows are made from the choices together with the
// old rows.
AppUser named(const QString& id, const std::optional<QString>& name, const QString& email) {
  return AppUser::create(id, email, name, QStringLiteral("role-1"), true);
}

// Takes the id explicitly so that two roles can share one, as the role name test needs.
Role roleNamed(const QString& id, const QString& name) { return Role::create(name, QString(), id); }

TEST(UserAccessRules, UsersAreOrderedByDisplayNameInCodeUnitOrder) {
  // Users 2 and 4 have no usable name and sort by email. By code unit, C (0x43) precedes a (0x61)
  // and b (0x62), "b" precedes the longer "blank@x", and É (0xC9) comes last.
  const QList<AppUser> users{named("1", "b", "z@x"), named("2", std::nullopt, "anna@x"), named("3", "C", "c@x"),
                             named("4", "  ", "blank@x"), named("5", "Émile", "e@x")};
  QStringList order;
  for (const AppUser& user : UserAccessRules::sortedByDisplayName(users)) order << UserAccessRules::displayName(user);
  // A blank name counts as none; upper case before lower case, accented letters last.
  EXPECT_EQ(order, (QStringList{"C", "anna@x", "b", "blank@x", "Émile"}));
}

TEST(UserAccessRules, RoleNames) {
  // The id r1 appears twice: the lookup takes the first match, "manager", while the assignable
  // list keeps both, since it drops roles by their custom name prefix and not by id.
  const QList<Role> roles{roleNamed("r1", "manager"), roleNamed("r2", "__qr_custom_abc"),
                          roleNamed("r3", "__qr_custom_retail_abc"), roleNamed("r1", "shadow")};
  struct Case {
    QString roleId;
    QString shown;
  };
  for (const Case& c : {Case{"r1", "manager"}, Case{"r2", "Custom Role (QR)"}, Case{"r3", "Custom Role (QR)"},
                        Case{"", "Unknown"}, Case{"nope", "Unknown"}})
    EXPECT_EQ(UserAccessRules::roleNameFor(c.roleId, roles), c.shown) << c.roleId.toStdString();
  QStringList assignable;
  for (const Role& role : UserAccessRules::assignableRoles(roles)) assignable << role.name;
  EXPECT_EQ(assignable, (QStringList{"manager", "shadow"}));
}

TEST(OverrideRules, TheGroupsCoverEveryKeyOnceOrTwice) {
  QStringList titles;
  QHash<QString, int> seen;
  for (const OverrideGroup& group : OverrideRules::groups()) {
    titles << group.title;
    // Keys inside a group must already be in ascending order, so a new key has to be inserted at
    // its sorted place.
    QStringList sorted = group.keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(group.keys, sorted) << group.title.toStdString();
    for (const QString& key : group.keys) ++seen[key];
  }
  EXPECT_EQ(titles, (QStringList{"Purchase", "Sales", "Inventory", "Expenses", "Employees", "Ledger", "Settings"}));
  // Equal sizes here, with every catalogue key found below, also rule out a group key that is not
  // in the catalogue.
  EXPECT_EQ(seen.size(), PermissionKeys::fullPermissionKeys().size());
  for (const QString& key : PermissionKeys::fullPermissionKeys()) {
    // Two view keys are listed in two groups each, so they are expected twice.
    const int expected =
        key == PermissionKeys::kInventoryView || key == PermissionKeys::kStockBatchesView ? 2 : 1;
    EXPECT_EQ(seen.value(key), expected) << key.toStdString();
  }
}

TEST(OverrideRules, ChoicesAndRowsRoundTrip) {
  const DateTime then = DateTime::local(2026, 1, 2, 3, 4);
  const DateTime now = DateTime::local(2026, 3, 5, 10, 0);
  // Id, permission id, reason, creation time and version all get telling values, to show which of
  // them a replacement row carries over.
  UserPermissionOverride kept = UserPermissionOverride::create(true, "o", "perm-9", "sales.view", "u", "old", "id-1");
  kept.createdAt = then;
  kept.version = 7;
  // Two rows for one key with opposite answers, so the result shows which of them counts.
  UserPermissionOverride earlier = UserPermissionOverride::create(true, "o", "", "expenses.view", "u", std::nullopt);
  UserPermissionOverride later = UserPermissionOverride::create(false, "o", "", "expenses.view", "u", std::nullopt);
  const QList<UserPermissionOverride> stored{kept, earlier, later};

  const OverrideChoices choices = OverrideRules::choicesOf(stored);
  EXPECT_EQ(choices.value("sales.view"), OverrideChoice::grant);
  EXPECT_EQ(choices.value("expenses.view"), OverrideChoice::deny) << "the later row of a key wins";

  OverrideChoices changed = choices;
  changed["sales.view"] = OverrideChoice::deny;
  changed["purchase.access"] = OverrideChoice::grant;
  changed["made.up"] = OverrideChoice::grant;  // outside the catalogue: never stored
  const QList<UserPermissionOverride> rows = OverrideRules::replacementRows(changed, stored, "u", "o", now);
  QStringList keys;
  for (const UserPermissionOverride& row : rows) keys << row.permissionName;
  // The rows follow the order of the groups, Purchase, Sales, Expenses, and not the alphabet,
  // which would put expenses.view first.
  EXPECT_EQ(keys, (QStringList{"purchase.access", "sales.view", "expenses.view"}));
  // A key with an earlier row keeps its ids and creation time, but takes the new answer, update
  // time and reason, and its version goes from 7 back to 1.
  const UserPermissionOverride& sales = rows[1];
  EXPECT_EQ(sales.overrideId, "id-1");
  EXPECT_EQ(sales.permissionId, "perm-9");
  EXPECT_EQ(sales.createdAt, then);
  EXPECT_EQ(sales.updatedAt, now);
  EXPECT_FALSE(sales.allowed);
  EXPECT_EQ(sales.version, 1);
  EXPECT_EQ(sales.reason, OverrideRules::kReason);
  // The duplicate key reuses the id of the later row, the same one whose answer won above.
  EXPECT_EQ(rows[2].overrideId, later.overrideId);
  // purchase.access had no earlier row, so it gets an empty permission id, a fresh override id and
  // the current time as its creation time.
  EXPECT_EQ(rows[0].permissionId, "");
  EXPECT_EQ(rows[0].createdAt, now);
  EXPECT_FALSE(rows[0].overrideId.isEmpty());
}

}  // namespace
