/*
 * Writes access records (users, roles, permissions, links, overrides, cached permissions and login
 * tokens) into a temporary store and reads them back. The upsert calls stand for changes made here
 * and the save calls for pulled lists, where the rule for meeting a stored row depends on the kind
 * of record. The owner bound by storeFor or setScope is stamped on rows that name none, limits the
 * scoped loads and, when absent, makes some calls throw. The stored_rows helpers go to the
 * database file itself, to inspect or replace a body beneath the store. Times are set against a
 * clock fixed at 10:00.
 */
#include "common/temp_store.h"
#include "base/errors.h"
#include "platform/data_protection.h"
#include "common/stored_rows.h"
#include "store/pulled_rows_scope.h"

#include <QFile>

using stored_rows::sameFields;

namespace {

class AccessStoreTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    Clock::setFixed(DateTime::local(2026, 3, 5, 10, 0));
  }
  // Read before and after a call, the count shows whether the call opened a write transaction at
  // all.
  int writes() { return store().database().writeTransactionCount(); }
};

// at(10) equals the fixed clock, and at(10, 1) is one microsecond later, which is enough to count
// as newer in the pull tests.
DateTime at(int hour, int micro = 0) { return DateTime::local(2026, 3, 5, hour, 0, 0, 0, micro); }

// Builds a token good for one use, so a useCount of 1 uses it up. With no owner given, the store
// puts in the bound one.
QRLoginToken token(const QString& id, const QString& text, const QString& owner = QString("")) {
  return QRLoginToken::create(QString("staff@example.test"), std::nullopt, 1, QString("Staff"), owner, std::nullopt,
                              QString("role-1"), text, QStringLiteral("qr"), id);
}

const QString kSecret = QStringLiteral("QZ-0123-4567-89ab-cdef-0123-4567-89ab-cdef");

TEST_F(AccessStoreTest, EveryAccessRecordRoundTripsEveryField) {
  auto& s = storeFor("owner");

  AppUser user = AppUser::create("U1", "u@example.test", QString("User"), "role-1", false);
  user.permissionVersion = 4;
  user.retailCustomerId = "cust-1";
  user.deleted = true;
  user.deletedAt = at(9);
  s.upsertAppUser(user);
  EXPECT_TRUE(sameFields(user, *s.getByKey<AppUser>("U1")));

  Role role = Role::create("Cashier", "Sells", QString("R1"));
  role.isSystemRole = true;
  role.permissionVersion = 3;
  s.upsertRole(role);
  EXPECT_TRUE(sameFields(role, *s.getByKey<Role>("R1")));

  Permission permission = Permission::create("create", "Create sales", "sales.create", "x", "sales", QString("P1"));
  s.upsertPermission(permission);
  EXPECT_TRUE(sameFields(permission, *s.getByKey<Permission>("P1")));
  EXPECT_EQ(s.getByKey<Permission>("P1")->ownerUid, "owner");

  RolePermission link = RolePermission::create("P1", "sales.create", "R1", "", QString("RP1"));
  link.deletedAt = at(8);
  s.upsertRolePermission(link);
  EXPECT_TRUE(sameFields(link, *s.getByKey<RolePermission>("RP1")));

  UserPermissionOverride override_ =
      UserPermissionOverride::create(true, "", "P1", "sales.create", "U1", QString("why"), QString("O1"));
  override_.version = 5;
  s.upsertUserOverride(override_);
  EXPECT_TRUE(sameFields(override_, *s.getByKey<UserPermissionOverride>("O1")));

  CachedPermissions cached =
      CachedPermissions::create("U1", "", {"customers.view", "sales.view"}, QString("R1"), 7, false);
  s.cachePermissions(cached);
  EXPECT_TRUE(sameFields(cached, *s.getByKey<CachedPermissions>("U1")));

  QRLoginToken t = token("T1", kSecret);
  t.expiresAt = at(20);
  t.useCount = 1;
  t.usedAt = at(9);
  t.usedBy = "U1";
  t.retailCustomerId = "cust-1";
  t.credentialType = "otp";
  s.upsertQRLoginToken(t);
  const QRLoginToken back = *s.getQRLoginTokenById("T1");
  EXPECT_EQ(back.token, kSecret);
  QRLoginToken withoutSecret = t, backWithoutSecret = back;  // the sealed form differs at every write
  withoutSecret.token = backWithoutSecret.token = QRLoginToken::redactedTokenFor("T1");
  EXPECT_TRUE(sameFields(withoutSecret, backWithoutSecret));
  EXPECT_EQ(back.expiresAt, t.expiresAt);
  EXPECT_EQ(back.maxUses, 1);
  EXPECT_EQ(back.usedBy, "U1");
  EXPECT_EQ(back.credentialType, "otp");
}

TEST_F(AccessStoreTest, MissingStoredValuesReadAsTheCollectionsDefaults) {
  auto& s = storeFor("owner");
  const QString db = databasePath();
  AppUser user = AppUser::create("U", "e", QString("n"), "r", false);
  user.permissionVersion = 9;
  s.upsertAppUser(user);
  // Everything but the key is cut from the stored body, so the reads below show defaults. The user
  // was written inactive and with version 9, so the expected true and 1 cannot be leftovers.
  stored_rows::keepOnly(db, "AppUser", "userId", "U", {"userId"});
  const AppUser ub = *s.getByKey<AppUser>("U");
  EXPECT_TRUE(ub.isActive);
  EXPECT_EQ(ub.permissionVersion, 1);
  EXPECT_FALSE(ub.name.has_value());
  EXPECT_EQ(ub.createdAt, user.createdAt);  // kept by its column, whatever the body holds

  UserPermissionOverride o = UserPermissionOverride::create(true, "", "", "k", "U", std::nullopt, QString("O"));
  o.version = 3;
  s.upsertUserOverride(o);
  // The reason is kept in the body as it was written, with no value, to show that it reads back as
  // absent.
  stored_rows::keepOnly(db, "UserPermissionOverride", "overrideId", "O", {"overrideId", "reason"});
  const UserPermissionOverride ob = *s.getByKey<UserPermissionOverride>("O");
  EXPECT_EQ(ob.version, 1);
  EXPECT_FALSE(ob.allowed);
  EXPECT_FALSE(ob.reason.has_value());  // absent, not empty text

  QRLoginToken t = token("T", kSecret);
  s.upsertQRLoginToken(t);
  stored_rows::keepOnly(db, "QRLoginToken", "tokenId", "T", {"tokenId"});
  const QRLoginToken tb = *s.getByKey<QRLoginToken>("T");
  EXPECT_EQ(tb.credentialType, "qr");
  EXPECT_EQ(tb.token, "");
  // A missing count has no default of its own: it reads as the lowest 64-bit value, not as 0, so
  // it can be told from the count of an unused token.
  EXPECT_EQ(tb.useCount, std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(tb.maxUses.has_value());

  CachedPermissions c = CachedPermissions::create("U", "", {"a"}, std::nullopt, 2, false);
  s.cachePermissions(c);
  stored_rows::keepOnly(db, "CachedPermissions", "userId", "U", {"userId"});
  EXPECT_EQ(s.getByKey<CachedPermissions>("U")->permissionVersion, std::numeric_limits<std::int64_t>::min());
}

TEST_F(AccessStoreTest, TheCredentialTextIsProtectedAtRestAndReadBackPlain) {
  auto& s = storeFor("owner");
  QRLoginToken t = token("T", kSecret);
  s.upsertQRLoginToken(t);
  QRLoginToken redacted = token("R", QRLoginToken::redactedTokenFor("R"));
  s.upsertQRLoginToken(redacted);

  const QCborValue storedSecret =
      stored_rows::storedData(databasePath(), "QRLoginToken", "tokenId", "T").value("token");
  // A sealed text is stored as bytes, while plain and redacted ones are stored as text strings.
  EXPECT_TRUE(storedSecret.isByteArray());
  QFile file(databasePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray everything = file.readAll();
  // Recently committed pages can still be in the write-ahead log and not yet in the main file, so
  // both are searched. The log may be absent, which is no failure.
  QFile wal(databasePath() + "-wal");
  if (wal.open(QIODevice::ReadOnly)) everything += wal.readAll();
  EXPECT_FALSE(everything.contains(kSecret.toUtf8()));
  // The text is searched for as UTF-16 too: 42 characters at two bytes each make 84 bytes.
  EXPECT_FALSE(everything.contains(QByteArray(reinterpret_cast<const char*>(kSecret.utf16()), kSecret.size() * 2)));

  // The redacted form holds no secret and is stored as it stands.
  EXPECT_EQ(stored_rows::storedData(databasePath(), "QRLoginToken", "tokenId", "R").value("token").toString(),
            QRLoginToken::redactedTokenFor("R"));
  EXPECT_EQ(s.getQRLoginTokenById("T")->token, kSecret);

  // A plain stored text (written before protection) reads as it stands; a sealed value this
  // user cannot open reads as the redacted form, so a pull can bring the real text back.
  QCborMap data = stored_rows::storedData(databasePath(), "QRLoginToken", "tokenId", "T");
  data.insert(QStringLiteral("token"), QStringLiteral("QZ-plain"));
  stored_rows::rewriteStoredData(databasePath(), "QRLoginToken", "tokenId", "T", data);
  EXPECT_EQ(s.getQRLoginTokenById("T")->token, "QZ-plain");
  // The length 31 is the byte 0x01 and the 30 characters after it. The escape ends at the n
  // because n is not a hex digit; a letter from a to f there would be read as part of it.
  data.insert(QStringLiteral("token"), QByteArray("\x01not-a-sealed-value-of-this-key", 31));
  stored_rows::rewriteStoredData(databasePath(), "QRLoginToken", "tokenId", "T", data);
  EXPECT_EQ(s.getQRLoginTokenById("T")->token, QRLoginToken::redactedTokenFor("T"));
}

struct TokenMergeCase {
  const char* name;
  std::optional<QString> storedToken;  // none: nothing stored
  std::int64_t storedUseCount;
  QString incomingToken;
  std::int64_t incomingUseCount;
  QString writtenToken;
  std::int64_t writtenUseCount;
  bool usedFromStored;
};

TEST_F(AccessStoreTest, PulledTokensKeepRealTextAndTheHigherUseCount) {
  const QString redacted = QStringLiteral("%redacted");  // the redacted form of the case's own id
  const TokenMergeCase cases[] = {
      {"redacted over real keeps the stored text", kSecret, 0, redacted, 0, kSecret, 0, false},
      {"blank over real keeps the stored text", kSecret, 0, "  ", 0, kSecret, 0, false},
      {"empty with nothing stored becomes redacted", std::nullopt, 0, "", 0, redacted, 0, false},
      {"redacted over redacted stays redacted", redacted, 0, "", 0, redacted, 0, false},
      {"real over real: the incoming text wins", kSecret, 0, "QZ-new", 0, "QZ-new", 0, false},
      {"a higher stored use count is kept with its user", kSecret, 3, kSecret, 1, kSecret, 3, true},
      {"a higher incoming use count stays", kSecret, 1, kSecret, 3, kSecret, 3, false},
  };
  auto& s = storeFor("owner");
  int index = 0;
  for (const auto& c : cases) {
    const QString id = QStringLiteral("T%1").arg(index++);
    // The redacted form contains the id, which is not known until the loop makes it, so the
    // table's placeholder is swapped here.
    auto text = [&](const QString& t) { return t == redacted ? QRLoginToken::redactedTokenFor(id) : t; };
    if (c.storedToken) {
      QRLoginToken stored = token(id, text(*c.storedToken));
      stored.useCount = c.storedUseCount;
      stored.usedBy = "stored-user";
      stored.usedAt = at(8);
      s.upsertQRLoginToken(stored);
    }
    QRLoginToken incoming = token(id, text(c.incomingToken), "owner");
    incoming.useCount = c.incomingUseCount;
    incoming.usedBy = std::nullopt;
    incoming.updatedAt = at(1);  // update times play no part
    QList<QRLoginToken> list{incoming};
    s.saveQRTokens(list);
    const QRLoginToken back = *s.getQRLoginTokenById(id);
    EXPECT_EQ(back.token, text(c.writtenToken)) << c.name;
    // The stored count and its user are kept when the stored count is strictly higher: stored 3
    // against incoming 1 gives 3 with stored-user, while 1 against 3 gives 3 with no user. On a
    // tie, as with 0 against 0, the incoming usage stands.
    EXPECT_EQ(back.useCount, c.writtenUseCount) << c.name;
    EXPECT_EQ(back.usedBy.has_value(), c.usedFromStored) << c.name;
    EXPECT_EQ(back.updatedAt, at(1)) << c.name;
  }
}

TEST_F(AccessStoreTest, PulledTokenOwners) {
  auto& s = storeFor("owner");
  QList<QRLoginToken> list{token("foreign", kSecret, "other-owner"), token("blank", kSecret, "  ")};
  // A named owner is kept even when it is not the bound one; an owner made of blanks is replaced
  // by the bound one.
  s.saveQRTokens(list);
  EXPECT_EQ(s.getByKey<QRLoginToken>("foreign")->ownerUid, "other-owner");
  EXPECT_EQ(s.getByKey<QRLoginToken>("blank")->ownerUid, "owner");

  // A blank owner with nobody bound fails the whole list.
  s.setScope(std::nullopt);
  // The good token comes first, so its absence afterwards shows that one failing token keeps the
  // whole list out of the store.
  QList<QRLoginToken> mixed{token("ok", kSecret, "x"), token("bad", kSecret, "")};
  EXPECT_THROW(s.saveQRTokens(mixed), StateError);
  EXPECT_FALSE(s.getByKey<QRLoginToken>("ok").has_value());

  // The same id twice in one list merges the second against the first.
  s.setScope(QString("owner"));
  QRLoginToken first = token("dup", kSecret, "owner");
  QRLoginToken second = token("dup", "", "owner");
  QList<QRLoginToken> twice{first, second};
  s.saveQRTokens(twice);
  // Merged against an empty store, the second token's empty text would have become the redacted
  // form; the real text shows that it met the first token.
  EXPECT_EQ(s.getQRLoginTokenById("dup")->token, kSecret);
}

TEST_F(AccessStoreTest, TheTokenSyncLoadHandsOnlyTheBoundOwnersCredentials) {
  auto& s = storeFor("owner");
  QList<QRLoginToken> list{token("mine", kSecret, "owner"), token("theirs", "QZ-theirs", "other-owner")};
  s.saveQRTokens(list);
  const QList<QRLoginToken> push = s.loadAllQRLoginTokensForSync(DateTime::local(2000, 1, 1));
  ASSERT_EQ(push.size(), 1);
  EXPECT_EQ(push[0].tokenId, "mine");
  // The clock stands still, so now() is the time the tokens were made, and a row last updated
  // exactly at the given time is not loaded.
  EXPECT_TRUE(s.loadAllQRLoginTokensForSync(DateTime::now()).isEmpty());
  s.setScope(std::nullopt);
  EXPECT_THROW(s.loadAllQRLoginTokensForSync(DateTime::local(2000, 1, 1)), StateError);
}

TEST_F(AccessStoreTest, RowsOfAllOwnersShareOneKeyIndex) {
  auto& s = storeFor("A");
  AppUser user = AppUser::create("U", "a@x", std::nullopt, "r", true);
  s.upsertAppUser(user);
  Role role = Role::create("Admin", "", QString("R"));
  s.upsertRole(role);
  // The upsert writes the local row id back into the object passed in, which is what makes the
  // later comparison possible.
  const std::int64_t userRow = user.id;

  s.setScope(QString("B"));
  AppUser again = AppUser::create("U", "b@x", std::nullopt, "r", true);
  s.upsertAppUser(again);
  Role roleAgain = Role::create("Admin", "", QString("R"));
  s.upsertRole(roleAgain);
  EXPECT_EQ(again.id, userRow);  // the stored row was replaced, keeping its local id
  EXPECT_EQ(s.count<AppUser>(), 1);
  EXPECT_EQ(s.getByKey<AppUser>("U")->ownerUid, "B");
  EXPECT_EQ(s.getByKey<Role>("R")->ownerUid, "B");
  s.setScope(QString("A"));
  // The scoped reads find nothing for A, as B's write took over the single row for that key.
  // getByKey looks by key alone, whoever owns the row.
  EXPECT_FALSE(s.getAppUserById("U").has_value());
  EXPECT_TRUE(s.loadRoles().isEmpty());

  // Two roles (or definitions) of one owner may share a name.
  Role twin1 = Role::create("Twin", "", QString("T1"));
  Role twin2 = Role::create("Twin", "", QString("T2"));
  s.upsertRole(twin1);
  s.upsertRole(twin2);
  EXPECT_EQ(s.loadRoles().size(), 2);
}

TEST_F(AccessStoreTest, PulledAppUsersNewerWinsWithTheirOwnOwner) {
  auto& s = storeFor("A");
  AppUser stored = AppUser::create("U", "e", std::nullopt, "r", true);
  stored.updatedAt = at(10);
  s.upsertAppUser(stored);
  s.setScope(std::nullopt);  // no owner needed

  AppUser equal = stored;
  equal.email = "equal";
  equal.ownerUid = "B";
  QList<AppUser> sameTime{equal};
  // An equal time is not newer: the row is dropped and no transaction is opened.
  const int before = writes();
  s.saveAppUsers(sameTime);
  EXPECT_EQ(writes(), before);
  EXPECT_EQ(s.getByKey<AppUser>("U")->email, "e");

  AppUser later = equal;
  // One microsecond is enough to win, and the incoming row then brings its owner B and its
  // deletion with it.
  later.updatedAt = at(10, 1);
  later.deleted = true;
  QList<AppUser> newer{later};
  s.saveAppUsers(newer);
  EXPECT_EQ(s.getByKey<AppUser>("U")->ownerUid, "B");
  EXPECT_TRUE(s.getByKey<AppUser>("U")->deleted);
}

// A pulled user row is the backend's last accepted version, whatever clock stamped it; only a
// change made here and not sent yet stands against it.
TEST_F(AccessStoreTest, PulledAppUsersAreTheBackendsVersionWhateverTheirClock) {
  auto& s = storeFor("A");
  AppUser heard = AppUser::create("U", "heard", std::nullopt, "r", true);
  heard.updatedAt = at(10);
  {
    // Saves made while this object lives count as pulled. The blocks close before the local edit
    // further down, so that its upsert counts as a change made here.
    const PulledRowsScope pulled(s);
    QList<AppUser> first{heard};
    s.saveAppUsers(first);
  }
  AppUser fromASlowClock = heard;
  fromASlowClock.email = "deactivated";
  fromASlowClock.isActive = false;
  // Earlier than the stored 10:00, yet it wins; outside a PulledRowsScope a row that is not newer
  // is dropped, as the test before this one shows with equal times.
  fromASlowClock.updatedAt = at(9);
  {
    const PulledRowsScope pulled(s);
    QList<AppUser> second{fromASlowClock};
    s.saveAppUsers(second);
  }
  EXPECT_EQ(s.getByKey<AppUser>("U")->email, "deactivated");
  EXPECT_FALSE(s.getByKey<AppUser>("U")->isActive);

  AppUser editedHere = *s.getByKey<AppUser>("U");
  editedHere.email = "edited here";
  // The second argument is microseconds, so this is 30 microseconds past 9:00. The pulled row
  // stamped 11:00 is later and still loses, because this edit has not been sent.
  editedHere.updatedAt = at(9, 30);  // stamped by a clock behind the backend's
  s.upsertAppUser(editedHere);
  AppUser laterStamped = fromASlowClock;
  laterStamped.email = "pulled";
  laterStamped.updatedAt = at(11);
  {
    const PulledRowsScope pulled(s);
    QList<AppUser> third{laterStamped};
    s.saveAppUsers(third);
  }
  EXPECT_EQ(s.getByKey<AppUser>("U")->email, "edited here");
}

TEST_F(AccessStoreTest, PulledLinksTombstoneWinsAndOverridesAreWrittenAsTheyCome) {
  auto& s = storeFor("A");
  RolePermission link = RolePermission::create("P", "k", "R", "", QString("L"));
  link.updatedAt = at(10);
  link.deleted = true;
  QList<RolePermission> first{link};
  s.saveRolePermissions(first);
  RolePermission live = link;
  live.deleted = false;
  // Later than the deletion by two hours, but a live row does not bring a deleted link back.
  live.updatedAt = at(12);
  QList<RolePermission> revive{live};
  s.saveRolePermissions(revive);
  EXPECT_TRUE(s.getByKey<RolePermission>("L")->deleted);
  RolePermission olderTomb = link;
  // An incoming deleted row is not held back by its time: the one stamped 5:00 replaces the one
  // stamped 10:00.
  olderTomb.updatedAt = at(5);
  olderTomb.permissionName = "older";
  QList<RolePermission> tomb{olderTomb};
  s.saveRolePermissions(tomb);
  EXPECT_EQ(s.getByKey<RolePermission>("L")->permissionName, "older");

  UserPermissionOverride o = UserPermissionOverride::create(false, "X", "", "k", "U", std::nullopt, QString("O"));
  o.updatedAt = at(12);
  o.deleted = true;
  QList<UserPermissionOverride> overrides{o};
  s.saveUserOverrides(overrides);
  UserPermissionOverride older = o;
  // Overrides have no such merge: a live row stamped 1:00 replaces a deleted one stamped 12:00,
  // even with no owner bound.
  older.updatedAt = at(1);
  older.deleted = false;
  QList<UserPermissionOverride> olderList{older};
  s.setScope(std::nullopt);
  s.saveUserOverrides(olderList);
  EXPECT_FALSE(s.getByKey<UserPermissionOverride>("O")->deleted);
  EXPECT_EQ(s.getByKey<UserPermissionOverride>("O")->ownerUid, "X");  // no owner stamping
}

TEST_F(AccessStoreTest, DeletingARolesLinksSoftDeletesThemAtOneTime) {
  auto& s = storeFor("A");
  const int before = writes();
  s.deleteRolePermissionsForRole("R");
  EXPECT_EQ(writes(), before);
  RolePermission a = RolePermission::create("P1", "k1", "R", "", QString("a"));
  RolePermission b = RolePermission::create("P2", "k2", "R", "", QString("b"));
  RolePermission other = RolePermission::create("P1", "k1", "S", "", QString("c"));
  for (RolePermission* l : {&a, &b, &other}) s.upsertRolePermission(*l);
  Clock::setFixed(at(11));
  s.deleteRolePermissionsForRole("R");
  EXPECT_TRUE(s.loadRolePermissions("R").isEmpty());
  EXPECT_EQ(s.loadRolePermissions("S").size(), 1);
  const RolePermission back = *s.getByKey<RolePermission>("a");
  EXPECT_TRUE(back.deleted);
  EXPECT_EQ(back.deletedAt, at(11));
  EXPECT_EQ(back.updatedAt, at(11));
  // Deleted links are hidden from loadRolePermissions but still handed to the sync. The two
  // stamped 11:00 are later than 10:00; the link of S, left at 10:00, is not.
  EXPECT_EQ(s.loadAllRolePermissionsForSync(at(10)).size(), 2);
}

TEST_F(AccessStoreTest, TokenValidityAndScopedLoads) {
  auto& s = storeFor("A");
  QRLoginToken unlimited = token("u", kSecret);
  unlimited.maxUses.reset();
  EXPECT_TRUE(unlimited.isValid());
  QRLoginToken used = token("used", "QZ-used");
  used.useCount = 1;
  EXPECT_FALSE(used.isValid());
  QRLoginToken expired = token("exp", "QZ-exp");
  expired.expiresAt = DateTime::now().addSeconds(-1);
  EXPECT_FALSE(expired.isValid());
  for (QRLoginToken* t : {&unlimited, &used, &expired}) s.upsertQRLoginToken(*t);
  EXPECT_EQ(s.loadQRLoginTokens().size(), 3);  // expired and used ones too
  EXPECT_EQ(QRLoginToken::redactedTokenFor("abc"), "__redacted_qr_token__abc");
  s.setScope(std::nullopt);
  // Loading tokens and writing a role both need a bound owner, unlike saveAppUsers and
  // saveUserOverrides, which take rows with none bound.
  EXPECT_THROW(s.loadQRLoginTokens(), StateError);
  EXPECT_THROW(s.upsertRole(*std::make_unique<Role>(Role::create("x", "y"))), StateError);
}

}  // namespace
