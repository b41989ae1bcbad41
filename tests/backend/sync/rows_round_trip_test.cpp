// Every business table written through its row form to the local backend and read back
// unchanged.

#include "unit/sync/sample_records.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "remote/backend_client.h"

#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives each test a newly signed-up account on the local backend and a TableGateway over its
// signed-in client. Records go out through the gateway's push methods and come back through its
// pulls, filtered by owner and start time; the round trip compares them as encoded JSON rows.
// Later tests cover the edges of that path: the start time's boundary, two records with one key, a
// row the reader cannot decode and a batch the backend refuses. The tables are shared between
// accounts, so owner and key both matter when adding records.
class BackendRowsRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    const LocalBackend& backend = LocalBackend::shared();
    ASSERT_TRUE(backend.isRunning()) << backend.error.toStdString();
    ASSERT_TRUE(dir_.isValid());
    BackendClient::Options options;
    // The session file lives in the test's own temporary folder, so no session carries over from
    // one test to the next.
    options.sessionFile = dir_.filePath("session");
    client_ = std::make_unique<BackendClient>(QUrl(backend.url), QString::fromUtf8(backend.anonKey), options);
    const QString email = "rows-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.com";
    runTask(client_->auth().signUp(email, "pass-word-rows"));
    const AuthResponse signedIn = runTask(client_->auth().signInWithPassword(email, "pass-word-rows"));
    // Stops here when sign-in gave no user or session; the next line dereferences the user, and
    // the pushes need the signed-in client.
    ASSERT_TRUE(signedIn.user && signedIn.session);
    owner_ = signedIn.user->id;
    service_ = std::make_unique<TableGateway>(*client_);
  }

  // Rows by their key column, for comparing lists that come back in any order.
  template <class Record>
  static QMap<QString, QJsonObject> rowsByKey(const QList<Record>& records, QJsonObject (*encode)(const Record&),
                                              const QString& keyColumn) {
    // Keys must differ within a list: a second row with the same key replaces the first, and rows
    // lacking `keyColumn` all land under the empty string.
    QMap<QString, QJsonObject> rows;
    for (const Record& record : records) {
      const QJsonObject row = encode(record);
      rows.insert(row.value(keyColumn).toString(), row);
    }
    return rows;
  }

  // Pushes `records`, pulls the table back from before their dates and expects the same rows.
  template <class Record>
  void roundTrip(QList<Record> records, Task<> (TableGateway::*push)(QList<Record>),
                 Task<QList<Record>> (TableGateway::*pull)(QString, DateTime), QJsonObject (*encode)(const Record&),
                 const QString& keyColumn) {
    // The samples carry an owner of their own. `records` is a by-value copy, so it can be
    // restamped with the signed-in uid, which the pull filters by and the comparison then expects.
    for (Record& record : records) record.ownerUid = owner_;
    runTask((service_.get()->*push)(records));
    const QList<Record> pulled = runTask((service_.get()->*pull)(owner_, DateTime::utc(2024, 1, 1)));
    // Comparing encoded rows covers what `encodeRow` writes; a record field it leaves out would go
    // unnoticed here.
    EXPECT_EQ(rowsByKey(pulled, encode, keyColumn), rowsByKey(records, encode, keyColumn));
  }

  QTemporaryDir dir_;
  std::unique_ptr<BackendClient> client_;
  std::unique_ptr<TableGateway> service_;
  QString owner_;
};

TEST_F(BackendRowsRoundTrip, EveryBusinessTableComesBackUnchanged) {
  using S = TableGateway;
  // The second sale has no lines and no payments, so empty lists must survive the trip as well as
  // filled ones, and the pull has to return two rows of one owner.
  Sale second = sample<Sale>();
  second.saleId = "S-2";
  second.customerId = "C-1";
  second.lines.clear();
  second.payments.clear();
  roundTrip<Sale>({sample<Sale>(), second}, &S::pushSales, &S::pullSales, encodeRow<Sale>, "sale_id");
  roundTrip<Customer>({sample<Customer>()}, &S::pushCustomers, &S::pullCustomers, encodeRow<Customer>, "customer_id");
  roundTrip<CustomerPaymentEntry>({sample<CustomerPaymentEntry>()}, &S::pushCustomerPaymentEntries,
                                  &S::pullCustomerPaymentEntries, encodeRow<CustomerPaymentEntry>, "payment_id");
  roundTrip<CustomerItemPrice>({sample<CustomerItemPrice>()}, &S::pushCustomerItemPrices, &S::pullCustomerItemPrices,
                               encodeRow<CustomerItemPrice>, "price_id");
  roundTrip<Item>({sample<Item>()}, &S::pushItems, &S::pullItems, encodeRow<Item>, "item_id");
  roundTrip<ItemEditHistory>({sample<ItemEditHistory>()}, &S::pushItemEditHistory, &S::pullItemEditHistory,
                             encodeRow<ItemEditHistory>, "edit_id");
  roundTrip<StockBatch>({sample<StockBatch>()}, &S::pushStockBatches, &S::pullStockBatches, encodeRow<StockBatch>,
                        "batch_id");
  roundTrip<StockMovement>({sample<StockMovement>()}, &S::pushStockMovements, &S::pullStockMovements,
                           encodeRow<StockMovement>, "movement_id");
  roundTrip<Purchase>({sample<Purchase>()}, &S::pushPurchases, &S::pullPurchases, encodeRow<Purchase>, "purchase_id");
  roundTrip<Payment>({sample<Payment>()}, &S::pushPayments, &S::pullPayments, encodeRow<Payment>, "payment_id");
  roundTrip<Party>({sample<Party>()}, &S::pushParties, &S::pullParties, encodeRow<Party>, "party_id");
  roundTrip<FactoryExpense>({sample<FactoryExpense>()}, &S::pushFactoryExpenses, &S::pullFactoryExpenses,
                            encodeRow<FactoryExpense>, "factory_expense_id");
  roundTrip<Employee>({sample<Employee>()}, &S::pushEmployees, &S::pullEmployees, encodeRow<Employee>, "employee_id");
  roundTrip<AttendanceRecord>({sample<AttendanceRecord>()}, &S::pushAttendanceRecords, &S::pullAttendanceRecords,
                              encodeRow<AttendanceRecord>, "attendance_id");
  roundTrip<EmployeeSalaryMonth>({sample<EmployeeSalaryMonth>()}, &S::pushSalaryMonths, &S::pullSalaryMonths,
                                 encodeRow<EmployeeSalaryMonth>, "salary_month_id");

  // Party balances replace the owner's whole set through their database function.
  PartyBalanceEntry balance = sample<PartyBalanceEntry>();
  // The owner is passed beside the list because the list may be empty, as in the last push below,
  // and then no entry could name whose set to replace.
  runTask(service_->pushPartyBalanceEntries({balance}, owner_));
  const QList<PartyBalanceEntry> balances =
      runTask(service_->pullPartyBalanceEntries(owner_, DateTime::utc(2024, 1, 1)));
  ASSERT_EQ(balances.size(), 1);
  // Both compared as rows of the session's owner, which the push writes them under.
  PartyBalanceEntry pulled = balances[0];
  pulled.ownerUid = owner_;
  balance.ownerUid = owner_;
  EXPECT_EQ(encodeRow(pulled), encodeRow(balance));
  // An empty list is a real replacement, not a push with nothing to do: the one balance stored
  // above must be gone afterwards.
  runTask(service_->pushPartyBalanceEntries({}, owner_));
  EXPECT_TRUE(runTask(service_->pullPartyBalanceEntries(owner_, DateTime::utc(2024, 1, 1))).isEmpty());
}

// The start of a pull is inclusive. Asking from the row's own `updatedAt` returns it, asking from
// one microsecond later does not, so a row sharing its stamp with the start is not skipped. It
// also needs the stamp to come through the backend without losing precision.
TEST_F(BackendRowsRoundTrip, APullIncludesARowStampedExactlyAtItsStart) {
  Customer customer = sample<Customer>();
  customer.customerId = "C-boundary";
  customer.ownerUid = owner_;
  runTask(service_->pushCustomers({customer}));
  EXPECT_EQ(runTask(service_->pullCustomers(owner_, customer.updatedAt)).size(), 1);
  EXPECT_TRUE(runTask(service_->pullCustomers(owner_, customer.updatedAt.addMicroseconds(1))).isEmpty());
}

// Go by the stamps, not the variable names: `older` is stamped 10:00 and named "newest", `stale`
// is stamped 09:00. The 10:00 record comes first in the list, so a push that let the last record
// per key win would store "stale" and fail.
TEST_F(BackendRowsRoundTrip, APushSendsTheNewestRecordPerKey) {
  Party older = sample<Party>();
  older.partyId = "PA-dedupe";
  older.ownerUid = owner_;
  older.name = "newest";
  older.updatedAt = DateTime::utc(2024, 3, 5, 10);
  Party stale = older;
  stale.name = "stale";
  stale.updatedAt = DateTime::utc(2024, 3, 5, 9);
  runTask(service_->pushParties({older, stale}));
  // Starts at 09:00, the earlier of the two stamps, so whichever version was stored would be
  // pulled and the name tells which it was.
  const QList<Party> pulled = runTask(service_->pullParties(owner_, DateTime::utc(2024, 3, 5, 9)));
  ASSERT_EQ(pulled.size(), 1);
  EXPECT_EQ(pulled[0].name, "newest");
}

}  // namespace

namespace {

// A pull is all or nothing: with S-good and S-bad both stored, it must throw and not return S-good
// alone, which would hide that a row is missing.
TEST_F(BackendRowsRoundTrip, OneUndecodableRowFailsTheWholePull) {
  Sale good = sample<Sale>();
  good.saleId = "S-good";  // business keys are unique across owners
  good.ownerUid = owner_;
  runTask(service_->pushSales({good}));
  // Accepted by the table, refused by the reader: a line without its quantity.
  QJsonObject bad = encodeRow<Sale>(good);
  bad.insert("sale_id", "S-bad");
  bad.insert("lines", QJsonArray{QJsonObject{{"item_name", "Rice"}}});
  // Goes through the client directly, because the gateway pushes Sale records and this row is
  // malformed JSON for one. "sale_id" names the key column the upsert matches on.
  runTask(client_->from("sales").upsert(QJsonArray{bad}, "sale_id"));
  try {
    runTask(service_->pullSales(owner_, DateTime::utc(2024, 1, 1)));
    ADD_FAILURE() << "pulled";
  } catch (const RowDecodeError& error) {
    // The message has to lead to the exact spot: table, row key, index of the line and the missing
    // field.
    EXPECT_TRUE(error.message().contains(R"(sales row (sale_id "S-bad") lines[0]: "quantity" is required)"))
        << error.message().toStdString();
  }
}

// One refused role must not keep the others from the backend. The foreign role sits in the middle,
// so R-first shows that the batch's refusal was not the end, and R-third that sending goes on
// after a single refusal. The push itself must return normally, since an exception from it would
// fail the test.
TEST_F(BackendRowsRoundTrip, RolesRefusedAsABatchAreSentOneByOne) {
  Role first = sample<Role>();
  first.roleId = "R-first";
  first.ownerUid = owner_;
  Role foreign = first;
  foreign.roleId = "R-foreign";
  foreign.ownerUid = "someone-else";  // refused by the owner's row rules
  Role third = first;
  third.roleId = "R-third";
  runTask(service_->pushRoles({first, foreign, third}));
  QStringList ids;
  for (const Role& role : runTask(service_->pullRoles(owner_, DateTime::utc(2024, 1, 1)))) ids.append(role.roleId);
  // Sorted because the order of pulled rows is not part of what is tested.
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"R-first", "R-third"}));
}

}  // namespace
