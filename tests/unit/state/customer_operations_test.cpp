/*
 * Drives the customer operations through a loaded business state: adding, updating, listing,
 * deleting and reverting customers. Each test seeds records in the store, calls load() so that the
 * state holds them, runs operations, and then checks the lists in memory, the store or both.
 * Records written straight to the store go through none of the operations' checks, which is how
 * the tests set up dates, deleted rows and pending edits. Refusals are compared as message text,
 * where an empty text means that the operation went through.
 */
#include "unit/state/sales_fixture.h"

#include "sync/row_codec.h"

#include <QJsonDocument>

namespace {

// The starting point is one wholesale customer, "w1" Bilal, and one agent, "r1" Asif. An agent is
// an ordinary customer record with isRetail set.
class CustomerTest : public SalesTest {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    storeCustomer("w1", "Bilal");
    // The returned record is changed and stored again under the same id, so "r1" ends as one
    // retail row, not two. The load must come after this second write.
    Customer agent = storeCustomer("r1", "Asif");
    agent.isRetail = true;
    store().upsertCustomer(agent);
    load();
  }
  CustomerOperations& customers() { return state->customerOperations; }
  // Matches the exact case and skips deleted customers. The pointer leads into state->customers,
  // so look the customer up again after an operation that may change that list; null means that no
  // live customer has the name.
  const Customer* named(const QString& name) const {
    for (const Customer& c : state->customers)
      if (!c.deleted && c.name == name) return &c;
    return nullptr;
  }
};

// A new name may clash with a wholesale customer or an agent alike. The agent's name is compared
// without regard to case: "kamran" is refused for Kamran, and "bilal" is recognised as the
// wholesale Bilal.
TEST_F(CustomerTest, namesAndAgentsAreCheckedBeforeAnythingIsWritten) {
  const struct {
    const char* name;
    std::optional<QString> agent;
    const char* refusal;
  } cases[] = {
      {"Bilal", std::nullopt, "Customer \"Bilal\" already exists"},
      {"Asif", std::nullopt, "Customer \"Asif\" already exists"},
      {"  ", std::nullopt, "Customer name cannot be empty"},
      {"Kamran", QStringLiteral("kamran"), "A customer cannot be their own agent"},
      {"Kamran", QStringLiteral("RETAIL"), "\"Retail\" is reserved and cannot be an agent name"},
      {"Kamran", QStringLiteral("bilal"), "\"bilal\" is already a wholesale customer; pick a different agent name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusedMessage(customers().addCustomer(QString::fromUtf8(c.name), QString(), c.agent)), c.refusal)
        << c.name;
  // Only Bilal and Asif remain, so no refused call added a customer or an agent.
  EXPECT_EQ(state->customers.size(), 2);
}

// Half of a two-unit character (a lone surrogate) cannot be stored: written, it became "?" with
// no word to the user. A name holding one is refused with the user's message, any other text of
// the customer by the store, and the cut to 100 units never leaves one behind.
TEST_F(CustomerTest, aTextWithHalfACharacterIsRefusedAndNothingIsStored) {
  // 0xD83D is the first half of a surrogate pair; without a second half it stands for no
  // character.
  const QString half(QChar(0xD83D));
  const QString refusedName = QStringLiteral("Name contains an invalid character");
  // The half is tried at the end of a name, at the start, and in an update, since each has to be
  // caught.
  EXPECT_EQ(refusedMessage(customers().addCustomer(QStringLiteral("Kamran ") + half, QString(), std::nullopt)),
            refusedName);
  EXPECT_EQ(refusedMessage(customers().addCustomer(half + QStringLiteral("Kamran"), QString(), std::nullopt)),
            refusedName);
  EXPECT_EQ(refusedMessage(customers().updateCustomer(QStringLiteral("w1"), QStringLiteral("Bilal ") + half, QString(),
                                                      std::nullopt)),
            refusedName);
  // The name is valid here, so the refusal comes from the store and names the field. Only the end
  // of the message is compared.
  EXPECT_TRUE(
      refusedMessage(customers().addCustomer(QStringLiteral("Kamran"), QStringLiteral("0300") + half, std::nullopt))
          .endsWith(QStringLiteral(": \"phone\" holds a lone surrogate (invalid UTF-16)")));
  EXPECT_EQ(state->customers.size(), 2);
  EXPECT_EQ(store().loadCustomers().size(), 2);
  EXPECT_EQ(store().getByKey<Customer>(QStringLiteral("w1"))->name, QStringLiteral("Bilal"));

  // 99 letters and a character of two units: cut at 100 units it would be split; it is left out.
  const QString smile = QString(QChar(0xD83D)) + QChar(0xDE00);
  runTask(customers().addCustomer(QString(99, QLatin1Char('k')) + smile, QString(), std::nullopt));
  ASSERT_NE(named(QString(99, QLatin1Char('k'))), nullptr);
  // 98 letters and the two-unit character make exactly 100 units, so the character stays whole and
  // only the "x" is cut.
  runTask(
      customers().addCustomer(QString(98, QLatin1Char('m')) + smile + QStringLiteral("x"), QString(), std::nullopt));
  EXPECT_NE(named(QString(98, QLatin1Char('m')) + smile), nullptr);
}

TEST_F(CustomerTest, agentsLinkByNameIgnoringCaseOrAreCreated) {
  // "bilal" is accepted beside "Bilal", as customer names clash only in the same case, while
  // "ASIF" still finds the agent Asif.
  runTask(customers().addCustomer(QStringLiteral("bilal"), QString(), QStringLiteral("ASIF")));
  runTask(customers().addCustomer(QStringLiteral("Kamran"), QString(), QStringLiteral("Nadia")));
  EXPECT_EQ(named("bilal")->agentId, QStringLiteral("r1"));
  ASSERT_NE(named("Nadia"), nullptr);
  EXPECT_TRUE(named("Nadia")->isRetail);
  EXPECT_EQ(customers().agentNameForCustomer(named("Kamran")->customerId), QStringLiteral("Nadia"));
  // Asif and the newly created Nadia: linking to "ASIF" made no second agent.
  EXPECT_EQ(customers().getRetailCustomers().size(), 2);

  // An empty agent name removes the link and leaves agentId unset, not holding an empty text.
  runTask(customers().updateCustomer(named("Kamran")->customerId, QStringLiteral("Kamran"), QString(), QString()));
  EXPECT_FALSE(named("Kamran")->agentId.has_value());
}

TEST_F(CustomerTest, listsRunNewestFirstThenByNameAndLeaveOutTheDeletedAndTheOtherKind) {
  const DateTime older = DateTime::local(2024, 3, 1, 9);
  const DateTime newer = older.addSeconds(60);
  // The rows are stored out of order on purpose: "zubair" goes in first but must come last, and
  // Yasir precedes Adil although both have the same date. Omar is deleted and must appear in
  // neither list.
  const struct {
    const char* id;
    const char* name;
    DateTime createdAt;
    bool retail;
    bool deleted;
  } stored[] = {
      {"a", "zubair", older, false, false}, {"b", "Yasir", newer, false, false}, {"c", "Adil", newer, false, false},
      {"d", "adil", older, false, false},   {"e", "Omar", newer, false, true},   {"f", "Kashif", newer, true, false},
      {"g", "Babar", older, true, false},
  };
  for (const auto& c : stored) {
    Customer customer = storeCustomer(QString::fromUtf8(c.id), QString::fromUtf8(c.name));
    customer.createdAt = c.createdAt;
    customer.isRetail = c.retail;
    customer.deleted = c.deleted;
    store().upsertCustomer(customer);
  }
  load();
  const auto names = [](const QList<Customer>& list) {
    QStringList out;
    for (const Customer& customer : list) out << customer.name;
    return out;
  };
  // The fixture's own two customers were made now, after every stored date.
  EXPECT_EQ(names(customers().getWholesaleCustomers()),
            QStringList({"Bilal", "Adil", "Yasir", "adil", "zubair"}));
  EXPECT_EQ(names(customers().getRetailCustomers()), QStringList({"Asif", "Kashif", "Babar"}));
}

TEST_F(CustomerTest, aRenameReachesSalesAndPayments) {
  save(sale("s1", {}, QStringLiteral("w1")));  // without lines: deleted at once, nothing held
  // The line is marked non-inventory so that the sale does not depend on Rice being in stock.
  Sale credit = sale("s2", {line("Rice", 1)}, QStringLiteral("w1"));
  credit.lines[0].nonInventory = true;
  save(credit);
  runTask(customers().updateCustomer(QStringLiteral("w1"), QStringLiteral("Bilal Traders"), QStringLiteral("0300")));
  EXPECT_EQ(held("s2")->customerName, "Bilal Traders");
  EXPECT_EQ(held("s2")->phone, "0300");
  EXPECT_EQ(store().loadSaleBySaleId(QStringLiteral("s2"))->customerName, "Bilal Traders");
}

TEST_F(CustomerTest, deleteIsRefusedWhileSalesOrAssignedCustomersNameIt) {
  runTask(customers().addCustomer(QStringLiteral("Kamran"), QString(), QStringLiteral("Asif")));
  EXPECT_EQ(refusedMessage(customers().deleteCustomerCascade(QStringLiteral("r1"))),
            "This agent still has customers assigned. Reassign them first.");
  Sale credit = sale("s1", {line("Rice", 1)}, QStringLiteral("w1"));
  credit.lines[0].nonInventory = true;
  save(credit);
  EXPECT_EQ(refusedMessage(customers().deleteCustomerCascade(QStringLiteral("w1"))),
            "This customer has sales. Delete the sales first.");
  // Once its only sale is deleted, the same customer can be deleted, so a deleted sale no longer
  // blocks it.
  runTask(state->saleOperations.deleteSale(QStringLiteral("s1")));
  runTask(customers().deleteCustomerCascade(QStringLiteral("w1")));
  EXPECT_EQ(named("Bilal"), nullptr);
}

// "w1" was "Bilal", phone "0311", brought by agent "r1"; a staff user's edit made it "Bilal
// Traders", phone "0300", without an agent, and waits for review with the pre-edit snapshot.
class RevertCustomerTest : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    // A copy, not a reference, because the load at the end renews the state that the pointer leads
    // into.
    Customer before = *named("Bilal");
    before.phone = QStringLiteral("0311");
    before.agentId = QStringLiteral("r1");
    Customer edited = before;
    edited.name = QStringLiteral("Bilal Traders");
    edited.phone = QStringLiteral("0300");
    edited.agentId.reset();
    edited.reviewStatus = 2;
    edited.pendingByUserId = QStringLiteral("staff-1");
    // The snapshot is encoded from the record as it was before the edit; taken from the edited
    // one, a revert would bring back the new values.
    edited.preEditSnapshotJson = QString::fromUtf8(QJsonDocument(encodeRow(before)).toJson(QJsonDocument::Compact));
    store().upsertCustomer(edited);
    Sale credit = sale("s1", {line("Rice", 1)}, QStringLiteral("w1"));
    credit.lines[0].nonInventory = true;
    // The sale carries the edited name, as a rename would have left it, so the revert has a name
    // to put back.
    credit.customerName = edited.name;
    store().upsertSale(credit);
    load();
  }
  std::optional<Customer> stored(const QString& id) {
    for (const Customer& c : store().loadCustomers())
      if (c.customerId == id) return c;
    return std::nullopt;
  }
};

TEST_F(RevertCustomerTest, bringsBackTheSnapshotAndEndsTheReview) {
  runTask(customers().revertCustomerEdit(QStringLiteral("w1")));
  // The same checks run on the customer in memory and on the stored one, so a revert that reached
  // only one of them fails.
  for (const std::optional<Customer>& c : {std::optional<Customer>(*customers().liveCustomer("w1")), stored("w1")}) {
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->name, "Bilal");
    EXPECT_EQ(c->phone, "0311");
    EXPECT_EQ(c->agentId, QStringLiteral("r1"));
    EXPECT_EQ(c->reviewStatus, 0);
    EXPECT_FALSE(c->pendingByUserId.has_value());
    EXPECT_FALSE(c->preEditSnapshotJson.has_value());
  }
  // The name goes back on the customer's sales too.
  EXPECT_EQ(held("s1")->customerName, "Bilal");
  EXPECT_EQ(store().loadSaleBySaleId(QStringLiteral("s1"))->customerName, "Bilal");
}

TEST_F(RevertCustomerTest, isRefusedWithoutRightsOrSnapshotAndChangesNothing) {
  storeCustomer("w2", "Kamran", 2);  // waits for review, its snapshot not synced yet
  Customer garbled = storeCustomer("w3", "Nadia", 2);
  garbled.preEditSnapshotJson = QStringLiteral("{not json");
  store().upsertCustomer(garbled);
  load();

  const QString unsyncedRefusal = QStringLiteral(
      "Cannot revert this customer yet \u2014 the pre-edit snapshot has not synced. Try again once this device is "
      "online.");
  // An empty refusal means that the call must succeed quietly: reverting an unknown id does
  // nothing and raises no error.
  const struct {
    const char* id;
    bool staff;
    QString refusal;
  } cases[] = {
      {"w2", false, unsyncedRefusal},
      {"w3", false, QStringLiteral("FormatException: ")},
      {"nobody", false, QString()},
      {"w1", true, QStringLiteral("Only the owner or an admin can decide on changes awaiting review.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The session stays staff from here on, so the staff case has to be last in the table.
    if (c.staff) session.becomeStaff(QStringLiteral("staff-1"));
    const QString refused = refusedMessage(customers().revertCustomerEdit(QString::fromLatin1(c.id)));
    // Only the start is compared, which leaves the parser's own wording after "FormatException: "
    // open.
    EXPECT_TRUE(c.refusal.isEmpty() ? refused.isEmpty() : refused.startsWith(c.refusal)) << refused.toStdString();
  }
  ASSERT_TRUE(stored("w1").has_value());
  EXPECT_EQ(stored("w1")->name, "Bilal Traders");
  EXPECT_EQ(stored("w1")->reviewStatus, 2);
  EXPECT_EQ(customers().liveCustomer("w1")->name, "Bilal Traders");
  EXPECT_EQ(stored("w2")->reviewStatus, 2);
  EXPECT_EQ(stored("w3")->name, "Nadia");
  EXPECT_TRUE(rows().isEmpty());
}

}  // namespace
