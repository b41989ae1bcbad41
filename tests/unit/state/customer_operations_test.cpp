#include "unit/state/sales_fixture.h"

namespace {

class CustomerTest : public SalesTest {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    storeCustomer("w1", "Bilal");
    Customer agent = storeCustomer("r1", "Asif");
    agent.isRetail = true;
    store().upsertCustomer(agent);
    load();
  }
  CustomerOperations& customers() { return state->customerOperations; }
  const Customer* named(const QString& name) const {
    for (const Customer& c : state->customers)
      if (!c.deleted && c.name == name) return &c;
    return nullptr;
  }
};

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
  EXPECT_EQ(state->customers.size(), 2);
}

TEST_F(CustomerTest, agentsLinkByNameIgnoringCaseOrAreCreated) {
  runTask(customers().addCustomer(QStringLiteral("bilal"), QString(), QStringLiteral("ASIF")));
  runTask(customers().addCustomer(QStringLiteral("Kamran"), QString(), QStringLiteral("Nadia")));
  EXPECT_EQ(named("bilal")->agentId, QStringLiteral("r1"));
  ASSERT_NE(named("Nadia"), nullptr);
  EXPECT_TRUE(named("Nadia")->isRetail);
  EXPECT_EQ(customers().agentNameForCustomer(named("Kamran")->customerId), QStringLiteral("Nadia"));
  EXPECT_EQ(customers().getRetailCustomers().size(), 2);

  runTask(customers().updateCustomer(named("Kamran")->customerId, QStringLiteral("Kamran"), QString(), QString()));
  EXPECT_FALSE(named("Kamran")->agentId.has_value());
}

TEST_F(CustomerTest, aRenameReachesSalesAndPayments) {
  save(sale("s1", {}, QStringLiteral("w1")));  // without lines: deleted at once, nothing held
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
  runTask(state->saleOperations.deleteSale(QStringLiteral("s1")));
  runTask(customers().deleteCustomerCascade(QStringLiteral("w1")));
  EXPECT_EQ(named("Bilal"), nullptr);
}

}  // namespace
