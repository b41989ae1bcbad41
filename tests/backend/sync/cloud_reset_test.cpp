// The wipe of an owner's backend data, the reset marker and the owned-data probe, against the
// local backend.

#include "backend/remote/backend_test_support.h"
#include "access/auth_service.h"
#include "sync/cloud_reset.h"
#include "sync/settings_exchange.h"
#include "sync/table_gateway.h"
#include "unit/sync/sample_records.h"

#include <QJsonArray>

namespace {

// The tables the wipe empties, all of them.
QStringList wipedTables() {
  // The names come from CloudReset's own groups, so a table added to one of them is checked here
  // without an edit. Each must have an owner_uid column, because tablesHoldingRowsOf filters on
  // it.
  return CloudReset::payrollTables() + CloudReset::businessTables() + CloudReset::accessTables();
}

class CloudResetTest : public BackendClientTest {
protected:
  // One signed-up account with its own session. The client is declared before the tables and cloud
  // objects built on it, so it is destroyed after them. Moving an Owner moves the pointers, and
  // the client stays at its address.
  struct Owner {
    std::unique_ptr<BackendClient> client;
    QString uid;
    std::unique_ptr<TableGateway> tables;
    std::unique_ptr<CloudReset> cloud;
  };

  Owner signUp(const QString& name) {
    Owner owner;
    owner.client = newClient(name);
    owner.uid = signUpAndIn(*owner.client, uniqueEmail(), QStringLiteral("pass-word-reset"));
    owner.tables = std::make_unique<TableGateway>(*owner.client);
    owner.cloud = std::make_unique<CloudReset>(*owner.client, auth_);
    return owner;
  }

  // Rows of several kinds in each group of the wipe, keyed apart per owner (business keys are
  // unique across owners).
  void seed(Owner& owner, bool withPrice = true, bool withParty = true) {
    const QString tag = QLatin1Char('-') + owner.uid;
    Party party = sample<Party>();
    party.partyId += tag;
    Sale sale = sample<Sale>();
    sale.saleId += tag;
    CustomerItemPrice price = sample<CustomerItemPrice>();
    price.priceId += tag;
    Employee employee = sample<Employee>();
    employee.employeeId += tag;
    AttendanceRecord attendance = sample<AttendanceRecord>();
    attendance.attendanceId += tag;
    // Copied after the tag was added, so the attendance row names this owner's employee and not
    // the bare sample id.
    attendance.employeeId = employee.employeeId;
    ItemEditHistory edit = sample<ItemEditHistory>();
    edit.editId += tag;
    Role role = sample<Role>();
    role.roleId += tag;
    // A further record kind pushed below needs its ownerUid in this list, or it goes up with the
    // sample's owner. The balance entry is absent because its owner is passed as an argument to
    // its push.
    for (auto* ownerUid : {&party.ownerUid, &sale.ownerUid, &price.ownerUid, &employee.ownerUid, &attendance.ownerUid,
                           &edit.ownerUid, &role.ownerUid})
      *ownerUid = owner.uid;
    // The flag covers more than the party: sales and employees go with it. Without it attendance
    // is still pushed, for an employee that was not.
    if (withParty) {
      runTask(owner.tables->pushParties({party}));
      runTask(owner.tables->pushSales({sale}));
      runTask(owner.tables->pushEmployees({employee}));
    }
    if (withPrice) runTask(owner.tables->pushCustomerItemPrices({price}));
    runTask(owner.tables->pushAttendanceRecords({attendance}));
    runTask(owner.tables->pushItemEditHistory({edit}));
    runTask(owner.tables->pushPartyBalanceEntries({sample<PartyBalanceEntry>()}, owner.uid));
    runTask(owner.tables->pushRoles({role}));
    UserSettingsValues settings;
    settings.appName = QStringLiteral("Shop");
    SettingsExchange exchange(*owner.client, auth_);
    runTask(exchange.pushSettings(owner.uid, settings));
  }

  // Tells only whether rows exist, not how many. The result follows the order of wipedTables, so
  // the lists of two owners can be compared directly.
  static QStringList tablesHoldingRowsOf(Owner& owner) {
    QStringList holding;
    for (const QString& table : wipedTables()) {
      TableRequest request = owner.client->from(table);
      request.eq(QStringLiteral("owner_uid"), owner.uid);
      if (!runTask(request.select(QStringLiteral("owner_uid"))).isEmpty()) holding << table;
    }
    return holding;
  }

  static void uploadStamp(Owner& owner) {
    // The path starts with the owner's uid, so two owners can upload the same file name, and
    // stampCount lists that same folder.
    const QString path = owner.uid + QStringLiteral("/stamps/stamp_1_ab.png");
    runTask(owner.client->storage().upload(QStringLiteral("stamps"), path, QByteArray("png"),
                                           QStringLiteral("image/png"), true));
  }
  static int stampCount(Owner& owner) {
    return int(
        runTask(owner.client->storage().list(QStringLiteral("stamps"), owner.uid + QStringLiteral("/stamps"))).size());
  }

  AuthService auth_;  // an owner session: not a staff session
};

TEST_F(CloudResetTest, TheWipeEmptiesEveryTableOfTheOwnerOnlyAndKeepsTheMarker) {
  Owner a = signUp(QStringLiteral("a"));
  Owner b = signUp(QStringLiteral("b"));
  seed(a);
  seed(b);
  uploadStamp(a);
  uploadStamp(b);
  // Owner b is never wiped, so its list serves as the reference both for a before the wipe and for
  // b after it.
  const QStringList seeded = tablesHoldingRowsOf(b);
  ASSERT_TRUE(seeded.contains("customer_item_prices"));
  // Seeding pushes nine kinds of row. Without this floor, a seed that wrote nothing would let the
  // empty list after the wipe pass.
  ASSERT_GE(seeded.size(), 9);
  EXPECT_EQ(tablesHoldingRowsOf(a), seeded);

  // Marked before the wipe, so that reading the same time back afterwards shows the wipe left the
  // marker alone.
  const std::optional<DateTime> marked = runTask(a.cloud->markResetAt(a.uid));
  ASSERT_TRUE(marked);
  runTask(a.cloud->deleteAllUserData(a.uid));

  EXPECT_EQ(tablesHoldingRowsOf(a), QStringList{}) << "remembered customer prices go too, so no pull brings them back";
  EXPECT_EQ(stampCount(a), 0);
  EXPECT_EQ(tablesHoldingRowsOf(b), seeded) << "another owner's rows stay";
  EXPECT_EQ(stampCount(b), 1);
  EXPECT_EQ(runTask(a.cloud->getLastResetAt(a.uid)), marked) << "the wipe leaves the marker for the other devices";
  EXPECT_FALSE(runTask(b.cloud->getLastResetAt(b.uid)));

  // A wipe with nothing left (no stamps, no rows) succeeds as well.
  runTask(a.cloud->deleteAllUserData(a.uid));
  const std::optional<DateTime> later = runTask(a.cloud->markResetAt(a.uid));
  ASSERT_TRUE(later);
  // Equal times are accepted, since two marks may fall on the same clock tick; only a step back
  // fails.
  EXPECT_GE(*later, *marked);
  EXPECT_EQ(runTask(a.cloud->getLastResetAt(a.uid)), later);
}

TEST_F(CloudResetTest, TheProbeAnswersOnlyWhatItKnows) {
  Owner empty = signUp(QStringLiteral("empty"));
  Owner bookkeeping = signUp(QStringLiteral("books"));
  Owner sideTablesOnly = signUp(QStringLiteral("side"));
  seed(bookkeeping);
  // Attendance, remembered prices, edit history, balances, settings and roles are no books.
  seed(sideTablesOnly, true, false);

  struct Case {
    const char* name;
    CloudReset* cloud;
    QString ownerUid;
    std::optional<bool> answer;  // none: the probe throws
  };
  // No request through this client can be answered. The blank uid case uses it too: any request
  // would throw there, so an answer of false shows that none was sent.
  auto unreachable = newClient(QStringLiteral("dead"), QStringLiteral("http://127.0.0.1:1"));
  CloudReset offline(*unreachable, auth_);
  auto anonymous = newClient(QStringLiteral("anon"));
  CloudReset signedOut(*anonymous, auth_);
  const Case cases[] = {
      {"blank uid, no request at all", &offline, QStringLiteral("  "), false},
      {"empty account", empty.cloud.get(), empty.uid, false},
      {"only side tables", sideTablesOnly.cloud.get(), sideTablesOnly.uid, false},
      {"account with books", bookkeeping.cloud.get(), bookkeeping.uid, true},
      {"backend unreachable", &offline, bookkeeping.uid, std::nullopt},
      {"no account signed in", &signedOut, bookkeeping.uid, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tests whether an answer is expected, not its value: an expected false still goes to the
    // comparison, and only nullopt expects a throw.
    if (c.answer) {
      EXPECT_EQ(runTask(c.cloud->hasAnyOwnedData(c.ownerUid)), *c.answer);
    } else {
      EXPECT_ANY_THROW(runTask(c.cloud->hasAnyOwnedData(c.ownerUid))) << "a failed probe is never \"no data\"";
    }
  }
}

TEST_F(CloudResetTest, MarkingAnotherOwnersResetIsRefused) {
  Owner a = signUp(QStringLiteral("a"));
  Owner b = signUp(QStringLiteral("b"));
  try {
    // The session is a's and the uid is b's. If the call returns, FAIL ends the test at once; an
    // exception other than StateError is not caught here and fails the test as well.
    runTask(a.cloud->markResetAt(b.uid));
    FAIL() << "marked another owner's reset";
  } catch (const StateError& error) {
    EXPECT_TRUE(error.message().startsWith("mark_owner_reset rejected: ")) << error.message().toStdString();
  }
  // Read through b's own session, to show that the refused call left no marker behind.
  EXPECT_FALSE(runTask(b.cloud->getLastResetAt(b.uid)));
}

}  // namespace
