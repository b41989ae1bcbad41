// The owner's settings row through the local backend: an owner's push and pull on the table, a
// staff device's pull through its claimed session, and the refusals.

#include "backend/remote/backend_test_support.h"
#include "access/auth_service.h"
#include "base/errors.h"
#include "sync/settings_exchange.h"

#include <QJsonArray>

namespace {

// Returns equal values on every call, the lock's stamp included, so a test may build the set again
// or copy it and still compare column by column.
UserSettingsValues someSettings() {
  UserSettingsValues v;
  v.appName = QStringLiteral("Noor Traders");
  v.taxEnabled = true;
  v.taxPercentage = 17.5;
  v.taxRegistrationNumber = QStringLiteral("NTN-42");
  v.stampUrl = QStringLiteral("https://cdn.example/stamps/s.png");
  v.purchaseAddToInventory = true;
  v.salesAgents = true;
  v.inventoryLedgerViewMode = QStringLiteral("summary");
  v.defaultSaleTab = 1;
  v.saleRetailQuickSell = true;
  v.englishFont = QStringLiteral("Roboto");
  v.urduFont = QStringLiteral("jameel");
  v.appLockEnabled = true;
  v.appLockTimeout = QStringLiteral("5m");
  v.appLockHash = QStringLiteral("aGFzaA==");
  v.appLockSalt = QStringLiteral("c2FsdA==");
  v.appLockKdf = QStringLiteral("pbkdf2-hmac-sha256");
  // The backend takes a new verifier only with a strong enough derivation.
  v.appLockIterations = 600000;
  // The 250 milliseconds give the stamp a fractional part to carry through the round trip.
  v.appLockUpdatedAt = DateTime::utc(2026, 3, 1, 8, 0, 0, 250);
  v.appLockRecoveryHash = QStringLiteral("cmVjb3Zlcnk=");
  v.appLockRecoverySalt = QStringLiteral("cnNhbHQ=");
  return v;
}

// The row a set of values makes, without its push time: compares values column by column.
QJsonObject columnsOf(const UserSettingsValues& values) {
  // The owner id and the time are the same for every call, so two results differ only where the
  // values themselves do.
  QJsonObject row = SettingsRow::settingsToMap(QStringLiteral("x"), values, DateTime::utc(2026));
  row.remove(QStringLiteral("updated_at"));
  return row;
}

// Signs a new owner up for each test, so no settings row exists until the test pushes one. The
// staff client stays null until claimStaffSession makes it.
class SettingsExchangeTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    // The sign-in comes before any exchange call, because exchange_ works through this same client
    // and the tests pass the id kept in owner_.
    client_ = newClient(QStringLiteral("owner"));
    owner_ = signUpAndIn(*client_, uniqueEmail(), QStringLiteral("pass-word-settings"));
    // No staff session is ever started on ownerAuth_; that is what sets this exchange apart from
    // the staff one built later from a claimed session.
    exchange_ = std::make_unique<SettingsExchange>(*client_, ownerAuth_);
  }

  // Issues a QR credential of the owner's and claims it as a staff device would; returns the
  // staff session the device then holds.
  AuthService::StaffSession claimStaffSession() {
    // The role's id is made first because the permission row and the credential row both carry it.
    // Fresh ids keep one call's rows apart from those of earlier runs on the same backend.
    const QString roleId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString credential = QStringLiteral("QZ-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    runTask(client_->from(QStringLiteral("roles"))
                .upsert(QJsonArray{QJsonObject{{"id", roleId}, {"owner_uid", owner_}, {"name", "Cashier"}}},
                        QStringLiteral("id")));
    // A staff user reads the owner's settings once it holds any right at all.
    runTask(client_->from(QStringLiteral("role_permissions"))
                .upsert(QJsonArray{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                               {"owner_uid", owner_},
                                               {"role_id", roleId},
                                               {"permission_id", "perm-sales-view"},
                                               {"permission_name", "sales.view"}}},
                        QStringLiteral("id")));
    // The credential allows a single use, so each call issues its own instead of sharing one
    // between claims.
    runTask(client_->from(QStringLiteral("qr_login_tokens"))
                .upsert(QJsonArray{QJsonObject{{"token_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                               {"owner_uid", owner_},
                                               {"token", credential},
                                               {"role_id", roleId},
                                               {"max_uses", 1},
                                               {"credential_type", "qr"}}},
                        QStringLiteral("token_id")));
    // The token is claimed for this user id, so the same id has to go into the session returned
    // below.
    const QString userId = QStringLiteral("qr_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The claim runs on a client of its own that never signs in as the owner, so nothing the staff
    // device reads can come from the owner's login.
    staffClient_ = newClient(QStringLiteral("staff"));
    const QJsonValue claimed = runTask(staffClient_->rpc(QStringLiteral("claim_qr_token"),
                                                         QJsonObject{{"p_token", credential}, {"p_user_id", userId}}));
    // An ASSERT cannot be used in a function that returns a value. A refused claim is therefore
    // recorded as a failure with the reply printed, and the function still returns, with an empty
    // token if the reply has none.
    EXPECT_EQ(claimed.toObject().value("ok"), QJsonValue(true))
        << QJsonDocument(claimed.toObject()).toJson().toStdString();
    // The order is owner, token, user id. All three are strings, so a swap would still compile.
    return {owner_, claimed.toObject().value("session_token").toString(), userId};
  }

  // Members are destroyed in reverse order, so exchange_ goes before the auth service and the
  // client it was built from. Keep it declared after them.
  std::unique_ptr<BackendClient> client_;
  std::unique_ptr<BackendClient> staffClient_;
  QString owner_;
  AuthService ownerAuth_;
  std::unique_ptr<SettingsExchange> exchange_;
};

TEST_F(SettingsExchangeTest, AnOwnersPushComesBackWhenPulledAndASecondPushReplacesIt) {
  EXPECT_FALSE(runTask(exchange_->pullSettings(owner_))) << "no row before the first push";

  const UserSettingsValues first = someSettings();
  runTask(exchange_->pushSettings(owner_, first));
  const std::optional<QJsonObject> pulled = runTask(exchange_->pullSettings(owner_));
  ASSERT_TRUE(pulled);
  const ReceivedSettingsRow received = SettingsRow::settingsFromMap(*pulled, QStringLiteral("Merovane"));
  EXPECT_EQ(columnsOf(received.values), columnsOf(first));
  ASSERT_TRUE(received.updatedAt);

  // Only two columns change, yet the whole row is compared below, so a push that lost or reset
  // another column would fail too.
  UserSettingsValues second = first;
  second.appName = QStringLiteral("Noor & Sons");
  second.taxEnabled = false;
  runTask(exchange_->pushSettings(owner_, second));
  // Reads the table itself and not through the exchange, so a second row for the owner would show
  // up in the count.
  const QJsonArray rows = runTask(client_->from(QStringLiteral("user_settings")).eq("owner_uid", owner_).select());
  ASSERT_EQ(rows.size(), 1) << "one row per owner";
  const ReceivedSettingsRow replaced = SettingsRow::settingsFromMap(rows[0].toObject(), QStringLiteral("Merovane"));
  EXPECT_EQ(columnsOf(replaced.values), columnsOf(second));
  ASSERT_TRUE(replaced.updatedAt);
  // The comparison is strict: a second push that left the first push's stamp in place would fail
  // here.
  EXPECT_GT(*replaced.updatedAt, *received.updatedAt);
}

TEST_F(SettingsExchangeTest, AStaffDevicePullsThroughItsSessionWithoutTheRecoveryVerifier) {
  const UserSettingsValues pushed = someSettings();
  runTask(exchange_->pushSettings(owner_, pushed));

  const AuthService::StaffSession session = claimStaffSession();
  AuthService staffAuth;
  staffAuth.startStaffSession(AuthUser{session.tokenUserId, AuthService::syntheticStaffEmail(session.tokenUserId)},
                              session);
  SettingsExchange staff(*staffClient_, staffAuth);
  const std::optional<QJsonObject> pulled = runTask(staff.pullSettings(owner_));
  ASSERT_TRUE(pulled);
  // Only the two recovery columns are cleared. The lock's own hash and salt stay in the expected
  // row, so the staff pull must still bring them.
  UserSettingsValues expected = pushed;
  expected.appLockRecoveryHash.clear();
  expected.appLockRecoverySalt.clear();
  EXPECT_EQ(columnsOf(SettingsRow::settingsFromMap(*pulled, QStringLiteral("Merovane")).values), columnsOf(expected));

  // A role without "settings.edit" cannot change the owner's settings.
  UserSettingsValues changed = pushed;
  changed.appName = QStringLiteral("Hijacked");
  // FAIL returns from the test without throwing, so the catch below sees only what the push threw.
  // An exception of another type leaves the test and is reported as a failure.
  try {
    runTask(staff.pushSettings(owner_, changed));
    FAIL() << "a staff push without the permission was taken";
  } catch (const StateError& error) {
    // The text names both the refused call and the reason, so a refusal on other grounds, such as
    // a bad token, does not pass.
    EXPECT_EQ(error.message(), "upsert_owner_settings rejected: permission_denied");
  }

  // A session that is not the device's own opens nothing.
  AuthService forged;
  // The owner and the user id are the real ones and only the token is wrong, so the refusal can
  // rest on nothing but the token.
  forged.startStaffSession(AuthUser{session.tokenUserId, QString()},
                           {owner_, QStringLiteral("not-a-session-token"), session.tokenUserId});
  SettingsExchange forgedExchange(*staffClient_, forged);
  try {
    runTask(forgedExchange.pullSettings(owner_));
    FAIL() << "a forged session read the settings";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), "pull_owner_settings rejected: invalid_token");
  }
  // The owner reads the row once more to show that the refused push left the name as it was.
  EXPECT_EQ(SettingsRow::settingsFromMap(*runTask(exchange_->pullSettings(owner_)), "Merovane").values.appName,
            pushed.appName);
}

}  // namespace
