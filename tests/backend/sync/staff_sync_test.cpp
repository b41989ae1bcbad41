// A staff device's sync against the local backend: it claims a credential the owner issued, pulls
// the owner's books as one snapshot, sends its changes as a delta and its commands through the
// replay; refused rows are held back and reported without holding back the rest; a cut network
// loses and duplicates nothing; an owner device and a staff device editing in turn converge.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "common/cutting_proxy.h"
#include "records/business_mutation_outbox.h"
#include "access/sign_in_service.h"
#include "async/spawn.h"
#include "sync/business_mutation_engine.h"
#include "sync/sale_save_payload.h"
#include "sync/row_codec.h"
#include "sync/sync_cursor.h"
#include "sync/sync_keys.h"
#include "backend_transaction.h"
#include "staff_sync_fixture.h"
#include "sync_device.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class StaffSync : public StaffSyncFixture {};

// Every synchronised business row a device holds, as its backend row, per table and key.
QMap<QString, QMap<QString, QJsonObject>> booksOf(Device& device) {
  QMap<QString, QMap<QString, QJsonObject>> books;
  const DateTime all = SyncCursorStore::epoch().addSeconds(-1);
  LocalStorageService& s = device.store();
  const auto add = [&](const auto& records) {
    for (const auto& record : records) {
      using R = std::decay_t<decltype(record)>;
      QJsonObject row = encodeRow(record);
      books[QString::fromUtf8(R::schema().backendTable().table)].insert(R::schema().keyOf(record), row);
    }
  };
  add(s.loadAllPartiesForSync(all));
  add(s.loadAllCustomersForSync(all));
  add(s.loadAllItemsForSync(all));
  add(s.loadAllPurchasesForSync(all));
  add(s.loadAllSalesForSync(all));
  add(s.loadAllPaymentsForSync(all));
  add(s.loadAllCustomerPaymentEntriesForSync(all));
  add(s.loadAllEmployeesForSync(all));
  add(s.loadAllStockMovementsForSync(all));
  return books;
}

Payment paymentTo(const QString& paymentId, const QString& partyId, double amount) {
  Payment payment = Payment::create(1, DateTime::now(), QStringLiteral("Mill"), partyId, QString(), amount,
                                    PaymentType::bank, QStringLiteral("City Bank"), std::nullopt, paymentId);
  return payment;
}

// A customer payment taken on the device, as the application's operation stores it: the row and
// its command.
QString takeCustomerPayment(Device& device, const QString& paymentId) {
  CustomerPayment payment = CustomerPayment::create();
  payment.paymentId = paymentId;
  payment.customerName = QStringLiteral("Walk-in");
  payment.amount = 250;
  payment.method = QStringLiteral("cheque|City Bank|000123");
  device.store().upsertCustomerPaymentEntry(payment);
  BusinessMutationOutbox command(BusinessMutationOutbox::New{
      .actorUid = device.userId,
      .baseRevisionsJson = "{}",
      .commandType = "customer_payment.create",
      .deviceId = "till-1",
      .ownerUid = device.owner,
      .touchedEntitiesJson = "[]",
      .payloadJson = QStringLiteral("{\"paymentId\":\"%1\",\"customerId\":null,\"amount\":250}").arg(paymentId)});
  device.store().upsertBusinessMutation(command);
  return command.commandUuid;
}

TEST_F(StaffSync, TheSnapshotFillsTheStaffStoreAndTheStaffEditsReachTheOwner) {
  owner_->writeParty(id("PA-1"), "Mill");
  owner_->writeParty(id("PA-2"), "Dairy");
  ASSERT_TRUE(owner_->syncNow());

  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow(true));
  EXPECT_EQ(till->parties(), owner_->parties());
  EXPECT_TRUE(till->permissions().hasPermission(QStringLiteral("parties.update")));

  till->writeParty(id("PA-1"), "Mill and Sons");
  till->writeParty(id("PA-3"), "Bakery");
  ASSERT_TRUE(till->syncNow());
  EXPECT_TRUE(till->sync->lastReport().refused.isEmpty());
  const QMap<QString, QString> expected{{id("PA-1"), "Mill and Sons"}, {id("PA-2"), "Dairy"}, {id("PA-3"), "Bakery"}};
  EXPECT_EQ(backendParties(), expected);
  ASSERT_TRUE(owner_->syncNow());
  EXPECT_EQ(owner_->parties(), expected);
}

TEST_F(StaffSync, RefusedRowsStayPendingAndAreReportedWhileTheOthersGoThrough) {
  owner_->writeParty(id("PA-1"), "Mill");
  ASSERT_TRUE(owner_->syncNow());
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow());

  // Another owner's party, whose key the staff device then reuses.
  const QString otherEmail = QStringLiteral("other-") + email_;
  runTask(anonymous().auth().signUp(otherEmail, kPassword));
  Device other(LocalBackend::shared().url, otherEmail, kPassword);
  other.writeParty(id("PA-theirs"), "Not yours");
  ASSERT_TRUE(other.syncNow());

  // The manager may not process salaries: the backend names the row. A row keyed to another
  // owner's row is refused with the whole delta: the halves find it.
  EmployeeSalaryMonth sheet =
      EmployeeSalaryMonth::create("EM-1", 2024, 2, 30000, till->owner, SalaryDayCounts{20, 3, 2, 1}, id("SM-1"));
  sheet.updatedAt = DateTime::now();
  till->store().upsertSalaryMonth(sheet);
  const Party theirs = till->writeParty(id("PA-theirs"), "Mine now");
  till->writeParty(id("PA-2"), "Dairy");

  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const SyncResult result = till->syncNow();
    ASSERT_TRUE(result.completed);
    EXPECT_FALSE(result) << "a sync whose changes were refused is no success";
    EXPECT_TRUE(result.refusalSummary().startsWith("2 changes were refused: "))
        << result.refusalSummary().toStdString();
    QStringList refused;
    for (const SyncRowIssue& issue : result.report.refused)
      refused.append(issue.table + QLatin1Char(':') + issue.key + QLatin1Char(':') + issue.reason);
    refused.sort();
    EXPECT_EQ(refused, QStringList({QStringLiteral("employee_salary_months:") + id("SM-1") +
                                        QStringLiteral(":permission_denied"),
                                    QStringLiteral("parties:") + id("PA-theirs") + QStringLiteral(":owner_mismatch")}));
    EXPECT_EQ(backendParties(), (QMap<QString, QString>{{id("PA-1"), "Mill"}, {id("PA-2"), "Dairy"}}));
    // Held back: the next sync sends them again.
    const SyncRowSelection unsent = SyncRowSelection::unsentUpTo(till->store().localChangeMark());
    EXPECT_EQ(till->store().loadAllPartiesForSync(unsent).size(), 1);
    EXPECT_EQ(till->store().loadAllPartiesForSync(unsent).value(0).partyId, theirs.partyId);
    EXPECT_EQ(till->store().loadAllSalaryMonthsForSync(unsent).size(), 1);
  }
}

TEST_F(StaffSync, ACutNetworkLeavesEverythingPendingAndTheNextSyncDuplicatesNothing) {
  const struct {
    const char* request;
    CuttingProxy::Failure failure;
  } cases[] = {{"rpc/push_owner_delta", CuttingProxy::Failure::DroppedConnection},
               {"rpc/pull_owner_changes", CuttingProxy::Failure::ServerError},
               {"rpc/apply_mutation", CuttingProxy::Failure::DroppedConnection}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
    auto till = staffDevice(proxy.url());
    ASSERT_TRUE(till->syncNow(true));
    const QString suffix = QString::number(++round);
    const QString partyId = id("PA-cut-") + suffix;
    const QString paymentId = id("CP-cut-") + suffix;
    till->writeParty(partyId, "Mill");
    const QString command = takeCustomerPayment(*till, paymentId);

    proxy.failRequests(c.request, c.failure);
    EXPECT_FALSE(till->syncNow());
    EXPECT_GT(proxy.failedRequests(), 0);
    EXPECT_EQ(till->store().getByKey<BusinessMutationOutbox>(command)->status, BusinessMutationStatus::pending);

    proxy.heal();
    ASSERT_TRUE(till->syncNow());
    EXPECT_TRUE(till->sync->lastReport().refused.isEmpty());
    EXPECT_EQ(till->store().getByKey<BusinessMutationOutbox>(command)->status, BusinessMutationStatus::synced);
    EXPECT_EQ(backendParties().value(partyId), "Mill");
    // The payment arrived once, whole: its method and customer name came with its command.
    int copies = 0;
    for (const CustomerPaymentEntry& entry :
         runTask(owner_->tables().pullCustomerPaymentEntries(owner_->owner, SyncCursorStore::epoch()))) {
      if (entry.paymentId != paymentId) continue;
      ++copies;
      EXPECT_EQ(entry.method, "cheque|City Bank|000123");
      EXPECT_EQ(entry.customerName, "Walk-in");
      EXPECT_EQ(entry.amount, 250);
    }
    EXPECT_EQ(copies, 1);
  }
}

TEST_F(StaffSync, AWriteMadeDuringTheSyncIsPushedByTheNextOne) {
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow());
  till->settingsSteps().duringPull = [&] { till->writeParty(id("PA-mid"), "Saved during the sync"); };
  ASSERT_TRUE(till->syncNow());
  till->settingsSteps().duringPull = nullptr;
  const QList<Party> unsent =
      till->store().loadAllPartiesForSync(SyncRowSelection::unsentUpTo(till->store().localChangeMark()));
  EXPECT_TRUE(std::any_of(unsent.cbegin(), unsent.cend(), [&](const Party& p) { return p.partyId == id("PA-mid"); }));
  // The owner's cursors are not the staff device's.
  EXPECT_FALSE(till->store().loadAppSetting(sync_keys::cursor(till->owner)).has_value());
  EXPECT_TRUE(sync_keys::progressKeys(till->owner).contains(sync_keys::staffChangeCursor(till->owner)));

  ASSERT_TRUE(till->syncNow());
  EXPECT_TRUE(backendParties().contains(id("PA-mid")));
}

// The staff device's command engine, as its pages submit through it. Its sync requests go nowhere:
// the tests sync by hand.
class StaffCommands {
public:
  explicit StaffCommands(Device& till)
      : engine_(till.store(), till.services().deviceIdentity, till.services().session, noSync_) {}

  void submit(BusinessMutationCommand command) { runTask(engine_.submit(std::move(command))); }
  // Started from inside a running sync, not awaited there.
  void start(BusinessMutationCommand command) { spawn(engine_.submit(std::move(command))); }

private:
  class NoSyncRequests final : public SyncRequests {
  public:
    void requestSync(const QString&) override {}
  };

  NoSyncRequests noSync_;
  BusinessMutationEngine engine_;
};

// A proxy hook that runs `edit` once, when the sync asks for the owner's books: after its push read
// and sent this device's rows, before the pulled rows are stored.
std::function<void(const QByteArray&)> onceAtThePull(bool* done, std::function<void()> edit) {
  return [done, edit = std::move(edit)](const QByteArray& requestLine) {
    if (*done || !requestLine.contains("rpc/pull_owner_changes")) return;
    *done = true;
    edit();
  };
}

// A sale the staff device saves and edits through its command engine, as the sale form does, and
// the balance the backend holds for it.
class StaffSaleEdits {
public:
  StaffSaleEdits(Device& till, Device& owner, QString saleId) : till_(till), owner_(owner), commands_(till) {
    sale_ = Sale::create();
    sale_.saleId = std::move(saleId);
    sale_.receiptNo = 7;
    sale_.customerName = QStringLiteral("RETAIL");
  }

  void save(double balance, const char* operation) { commands_.submit(command(balance, operation)); }
  // Started from inside a running sync, not awaited there.
  void startSave(double balance, const char* operation) { commands_.start(command(balance, operation)); }

  double localBalance() {
    const std::optional<Sale> held = till_.store().getByKey<Sale>(sale_.saleId);
    return held ? held->pendingBalance : -1.0;
  }
  double backendBalance() {
    for (const Sale& stored : runTask(owner_.tables().pullSales(owner_.owner, SyncCursorStore::epoch())))
      if (stored.saleId == sale_.saleId) return stored.pendingBalance;
    return -1.0;
  }

private:
  BusinessMutationCommand command(double balance, const char* operation) {
    sale_.pendingBalance = balance;
    sale_.updatedAt = DateTime::now();
    BusinessMutationCommand made;
    made.type = BusinessMutationEngine::kSaleSave;
    made.payload = saleSaveMutationPayload(sale_, QString::fromUtf8(operation));
    made.touchedEntities = {QStringLiteral("sale:") + sale_.saleId};
    made.ownerUid = till_.owner;
    LocalStorageService* store = &till_.store();
    Sale saved = sale_;
    made.apply = [store, saved](WriteContext context) mutable -> Task<> {
      context.commit([&] { store->upsertSale(saved); });
      co_return;
    };
    return made;
  }

  Device& till_;
  Device& owner_;
  StaffCommands commands_;
  Sale sale_;
};

TEST_F(StaffSync, ASaleEditedAfterItsSaveWasSentReachesTheBackend) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto till = staffDevice(proxy.url());
  ASSERT_TRUE(till->syncNow());
  StaffSaleEdits sale(*till, *owner_, id("SA-1"));

  // The save goes out and is carried out; the pull after it fails, so the sync ends unfinished.
  sale.save(10, "create");
  proxy.failRequests("rpc/pull_owner_changes", CuttingProxy::Failure::ServerError);
  EXPECT_FALSE(till->syncNow());
  proxy.heal();
  EXPECT_EQ(sale.backendBalance(), 10);

  // Edited now, the sale is another command: the one sent keeps its payload, and both arrive.
  sale.save(25, "update");
  const SyncResult result = till->syncNow();
  EXPECT_TRUE(result) << result.refusalSummary().toStdString();
  EXPECT_EQ(sale.backendBalance(), 25) << "the edit made after the first save was sent was lost";
  EXPECT_TRUE(till->store().loadOpenBusinessMutations().isEmpty());
}

TEST_F(StaffSync, ASaleEditedWhileItsSaveIsBeingSyncedKeepsTheEditHereAndSendsItNext) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto till = staffDevice(proxy.url());
  ASSERT_TRUE(till->syncNow());
  StaffSaleEdits sale(*till, *owner_, id("SA-2"));
  sale.save(10, "create");

  // The sync has sent the save and asks for the owner's books; the user edits the sale meanwhile.
  bool edited = false;
  proxy.beforeForwarding = onceAtThePull(&edited, [&] { sale.startSave(25, "update"); });
  const SyncResult during = till->syncNow();
  proxy.beforeForwarding = nullptr;
  EXPECT_TRUE(during) << during.refusalSummary().toStdString();
  ASSERT_TRUE(edited);
  EXPECT_EQ(sale.backendBalance(), 10);
  EXPECT_EQ(sale.localBalance(), 25) << "the backend's older copy replaced the edit made during the sync";

  const SyncResult next = till->syncNow();
  EXPECT_TRUE(next) << next.refusalSummary().toStdString();
  EXPECT_EQ(sale.backendBalance(), 25);
  EXPECT_EQ(sale.localBalance(), 25);
  EXPECT_TRUE(till->store().loadOpenBusinessMutations().isEmpty());
}

// A staff user's new or changed item, as the item page submits it: the command ("inventory.item.create"
// or "inventory.item.update") and the item row its local step writes.
BusinessMutationCommand itemCommand(Device& till, const char* type, Item item) {
  item.updatedAt = DateTime::now();
  BusinessMutationCommand made;
  made.type = QString::fromLatin1(type);
  made.payload.insert(QStringLiteral("itemId"), item.itemId);
  made.payload.insert(QStringLiteral("name"), item.name);
  made.touchedEntities = {QStringLiteral("item:") + item.itemId, QStringLiteral("itemName:") + item.name};
  made.ownerUid = till.owner;
  LocalStorageService* store = &till.store();
  made.apply = [store, item](WriteContext context) mutable -> Task<> {
    context.commit([&] { store->upsertItem(item); });
    co_return;
  };
  return made;
}

// Items follow the backend's copy on a staff device, like sales: an edit made while the sync runs
// must survive the pull that brings the older copy, and go out with the next sync.
TEST_F(StaffSync, AnItemEditedWhileTheSyncRunsKeepsTheEditHereAndSendsItNext) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto till = staffDevice(proxy.url());
  ASSERT_TRUE(till->syncNow());
  StaffCommands commands(*till);
  Item rice = Item::create(QStringLiteral("General"), QStringLiteral("Rice ") + id("IT"), 50, 10);
  commands.submit(itemCommand(*till, "inventory.item.create", rice));
  ASSERT_TRUE(till->syncNow());
  const auto backendPrice = [&] {
    for (const Item& item : runTask(owner_->tables().pullItems(owner_->owner, SyncCursorStore::epoch())))
      if (item.itemId == rice.itemId) return item.price;
    return -1.0;
  };
  const auto localPrice = [&] {
    const std::optional<Item> held = till->store().getByKey<Item>(rice.itemId);
    return held ? held->price : -1.0;
  };
  ASSERT_EQ(backendPrice(), 50);

  // The sync sends one edit and pulls it back as the backend's copy; the user edits again meanwhile.
  const auto priced = [&](double price) {
    Item held = *till->store().getByKey<Item>(rice.itemId);
    held.price = price;
    return itemCommand(*till, "inventory.item.update", held);
  };
  commands.submit(priced(55));
  bool edited = false;
  proxy.beforeForwarding = onceAtThePull(&edited, [&] { commands.start(priced(60)); });
  const SyncResult during = till->syncNow();
  proxy.beforeForwarding = nullptr;
  EXPECT_TRUE(during) << during.refusalSummary().toStdString();
  ASSERT_TRUE(edited);
  EXPECT_EQ(backendPrice(), 55);
  EXPECT_EQ(localPrice(), 60) << "the backend's older copy replaced the edit made during the sync";

  const SyncResult next = till->syncNow();
  EXPECT_TRUE(next) << next.refusalSummary().toStdString();
  EXPECT_EQ(backendPrice(), 60);
  EXPECT_EQ(localPrice(), 60);
  EXPECT_TRUE(till->store().loadOpenBusinessMutations().isEmpty());
}

TEST_F(StaffSync, ATransactionRunningDuringTheSnapshotReachesTheNextOne) {
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow());
  expectRowOfATransactionRunningDuringAPullInTheNextPull(*till, id("PA-earlier"), id("PA-later"));
}

TEST_F(StaffSync, ACompletedStaffSyncConfirmsTheDeviceSlotAsTheOwnersDoes) {
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow());
  EXPECT_EQ(till->heartbeat.started, 1);
  EXPECT_GE(owner_->heartbeat.started, 1);
}

// The backend answers the calls of an ended staff session with its end: the sync fails, and the
// application signs the device out, unbinds its books and says why on the sign-in screen.
TEST_F(StaffSync, AStaffSessionTheOwnerEndsIsSignedOutByTheNextSync) {
  for (const SessionEnd& c : sessionEnds()) {
    SCOPED_TRACE(c.name);
    auto till = staffDevice();
    AppServices& app = till->services();
    ASSERT_TRUE(runTask(app.sync.sync(till->owner), 60000));
    app.state.bindUser(till->userId, false);
    ASSERT_TRUE(app.state.scopeOwnerUid);
    c.end(*till);

    EXPECT_FALSE(runTask(app.sync.sync(till->owner), 60000));
    EXPECT_FALSE(app.state.scopeOwnerUid) << "the books stayed bound for writes";
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.auth.currentUser() == nullptr; }, 30000));
    EXPECT_FALSE(app.auth.qrToken());
    EXPECT_EQ(app.signIn.staffSessionEndMessage(), SignInService::staffSessionEndMessageFor(c.reason));
  }
}

// A revoke whose call never reached the backend says so; the owner's next sync carries it, and
// the staff session ends then.
TEST_F(StaffSync, ARevokeThatNeverReachedTheBackendIsCarriedByTheOwnersNextSync) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  owner_ = std::make_unique<Device>(proxy.url(), email_, kPassword);
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow());

  proxy.failRequests("rpc/revoke_qr_token", CuttingProxy::Failure::DroppedConnection);
  EXPECT_FALSE(runTask(owner_->services().credentials.revokeToken(lastTokenId_)));
  proxy.heal();
  EXPECT_TRUE(owner_->services().credentials.getActiveTokens().isEmpty());
  ASSERT_TRUE(owner_->syncNow());
  EXPECT_FALSE(till->syncNow().completed) << "the revoked credential's session still works";
}

TEST_F(StaffSync, AnEmptyBalanceSetNeverReplacesTheBackendsBalances) {
  owner_->writeParty(id("PA-1"), "Mill");
  owner_->store().savePartyBalances({{id("PA-1"), 120.0}}, false);
  ASSERT_TRUE(owner_->syncNow());
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow());

  // The staff device's balances were cleared; then it records a payment.
  till->store().savePartyBalances({}, true);
  Payment payment = paymentTo(id("PY-1"), id("PA-1"), 20);
  till->store().upsertPayment(payment);
  ASSERT_TRUE(till->syncNow());

  const QList<PartyBalanceEntry> stored =
      runTask(owner_->tables().pullPartyBalanceEntries(owner_->owner, SyncCursorStore::epoch()));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].partyId, id("PA-1"));
  EXPECT_EQ(stored[0].balance, 120.0);
}

TEST_F(StaffSync, AnOwnerDeviceAndAStaffDeviceEditingInTurnConverge) {
  owner_->writeParty(id("PA-1"), "Mill");
  Payment payment = paymentTo(id("PY-1"), id("PA-1"), 75);
  owner_->store().upsertPayment(payment);
  ASSERT_TRUE(owner_->syncNow());
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow(true));

  till->writeParty(id("PA-1"), "Mill and Sons");
  till->writeParty(id("PA-2"), "Dairy");
  takeCustomerPayment(*till, id("CP-1"));
  ASSERT_TRUE(till->syncNow());
  // The owner renames the credential from a copy older than the staff claim.
  QRLoginToken stale = *owner_->store().getByKey<QRLoginToken>(lastTokenId_);
  stale.name = QStringLiteral("Front till");
  stale.updatedAt = DateTime::now();
  owner_->store().upsertQRLoginToken(stale);
  owner_->writeParty(id("PA-2"), "Dairy Farm");
  owner_->writeParty(id("PA-3"), "Bakery");
  ASSERT_TRUE(owner_->syncNow());
  till->writeParty(id("PA-3"), "Bakery and Cafe");
  ASSERT_TRUE(till->syncNow());
  ASSERT_TRUE(owner_->syncNow());
  ASSERT_TRUE(till->syncNow());

  const auto ownerBooks = booksOf(*owner_);
  const auto staffBooks = booksOf(*till);
  EXPECT_EQ(ownerBooks.keys(), staffBooks.keys());
  for (auto table = ownerBooks.cbegin(); table != ownerBooks.cend(); ++table) {
    SCOPED_TRACE(table.key().toStdString());
    EXPECT_EQ(table->keys(), staffBooks.value(table.key()).keys());
    for (auto row = table->cbegin(); row != table->cend(); ++row)
      EXPECT_EQ(*row, staffBooks.value(table.key()).value(row.key()))
          << QJsonDocument(*row).toJson().toStdString()
          << QJsonDocument(staffBooks.value(table.key()).value(row.key())).toJson().toStdString();
  }
  EXPECT_EQ(owner_->parties(),
            (QMap<QString, QString>{
                {id("PA-1"), "Mill and Sons"}, {id("PA-2"), "Dairy Farm"}, {id("PA-3"), "Bakery and Cafe"}}));

  // The owner's push of its older copy carries no claim fields: the credential stays claimed.
  QList<QRLoginToken> tokens = runTask(owner_->tables().pullQRTokens(SyncCursorStore::epoch()));
  const auto used =
      std::find_if(tokens.cbegin(), tokens.cend(), [&](const QRLoginToken& t) { return t.tokenId == lastTokenId_; });
  ASSERT_NE(used, tokens.cend());
  EXPECT_EQ(used->name, "Front till");
  EXPECT_EQ(used->useCount, 1);
}

}  // namespace
