// A staff user's edit of a customer or party they created becomes a pending edit. The stamp goes
// on the copy the edit stores: an edit refused by its own checks leaves the held record as it was.

#include "unit/state/sales_fixture.h"

#include "records/review_status.h"

namespace {

class StaffEditRefusal : public SalesTest {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    for (const auto& [id, name] : {std::pair{"c1", "Bilal"}, std::pair{"c2", "Asif"}}) {
      Customer customer = Customer::create(QString::fromUtf8(name), QString());
      customer.customerId = QString::fromUtf8(id);
      customer.createdByUserId = QStringLiteral("staff-1");
      store().upsertCustomer(customer);
    }
    for (const auto& [id, name] : {std::pair{"p1", "Mill"}, std::pair{"p2", "Dairy"}}) {
      Party party = Party::create(QString::fromUtf8(name), QString(), QString::fromUtf8(id));
      party.createdByUserId = QStringLiteral("staff-1");
      store().upsertParty(party);
    }
    load();
    session.becomeStaff(QStringLiteral("staff-1"));
  }
  template <class R>
  static const R* held(const QList<R>& records, const QString& id) {
    for (const R& record : records)
      if (R::schema().keyOf(record) == id) return &record;
    return nullptr;
  }
};

TEST_F(StaffEditRefusal, ARefusedEditLeavesNoPendingMarkAndAnAcceptedOneStoresIt) {
  // Each edit takes the other record's name first (refused), then a new one.
  EXPECT_FALSE(refusedMessage(state->customerOperations.updateCustomer("c1", "Asif", "", std::nullopt)).isEmpty());
  EXPECT_FALSE(refusedMessage(state->partyOperations.updateParty("p1", "Dairy", "")).isEmpty());
  ASSERT_TRUE(held(state->customers, "c1") && held(state->parties, "p1"));
  EXPECT_EQ(held(state->customers, "c1")->reviewStatus, 0) << "a refused edit left a pending mark";
  EXPECT_EQ(held(state->parties, "p1")->reviewStatus, 0) << "a refused edit left a pending mark";
  EXPECT_FALSE(held(state->parties, "p1")->pendingByUserId.has_value());
  EXPECT_EQ(store().getByKey<Customer>("c1")->reviewStatus, 0);
  EXPECT_EQ(store().getByKey<Party>("p1")->reviewStatus, 0);

  runTask(state->customerOperations.updateCustomer("c1", "Bilal Traders", "", std::nullopt));
  runTask(state->partyOperations.updateParty("p1", "Mill and Sons", ""));
  const std::optional<Customer> customer = store().getByKey<Customer>("c1");
  const std::optional<Party> party = store().getByKey<Party>("p1");
  ASSERT_TRUE(customer && party);
  EXPECT_TRUE(isPendingEdit(customer->reviewStatus));
  EXPECT_EQ(customer->pendingByUserId, "staff-1");
  EXPECT_EQ(customer->name, "Bilal Traders");
  EXPECT_TRUE(isPendingEdit(party->reviewStatus));
  EXPECT_EQ(party->pendingByUserId, "staff-1");
  EXPECT_EQ(party->name, "Mill and Sons");
  EXPECT_TRUE(isPendingEdit(held(state->customers, "c1")->reviewStatus));
  EXPECT_TRUE(isPendingEdit(held(state->parties, "p1")->reviewStatus));
}

}  // namespace
