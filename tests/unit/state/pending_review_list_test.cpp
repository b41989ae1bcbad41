#include "unit/state/manual_item_fixture.h"

#include "records/business_mutation_outbox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks a record as a staff user's request from the till "Till 2".
template <class R>
R underReview(R record, int reviewStatus) {
  record.reviewStatus = reviewStatus;
  record.pendingByUserId = QStringLiteral("staff-1");
  record.pendingByDeviceName = QStringLiteral("Till 2");
  record.pendingAt = DateTime::local(2026, 3, 2, 10);
  return record;
}

struct Expected {
  QString kind;
  QString title;
  int reviewStatus = 0;
  bool revert = false;
};

class PendingReviewTest : public ManualItemTest {
protected:
  // An item of staff-1 with a request under review, as a synchronisation brings it.
  Item staffRequest(const QString& name, double quantity, int reviewStatus) {
    createItem(name, quantity);
    Item& held = state->items[state->stock.findItemIndex(name)];
    held = underReview(held, reviewStatus);
    held.createdByUserId = QStringLiteral("staff-1");
    store().upsertItem(held);
    return held;
  }
  const PendingReviewEntry* entryTitled(const QList<PendingReviewEntry>& entries, const QString& title) {
    for (const PendingReviewEntry& entry : entries)
      if (entry.title == title) return &entry;
    return nullptr;
  }
};

// The list holds every live record under review, kind by kind in a fixed order whatever the order
// of arrival, with its title; deleted records and any other status are left out. A pending delete
// has no revert, nor have the separate customer payments.
TEST_F(PendingReviewTest, ListsLiveRecordsUnderReviewKindByKind) {
  EXPECT_EQ(state->pendingReviews.pendingReviewCount(), 0);

  CustomerPayment money = CustomerPayment::create();
  money.amount = 1500;
  CustomerPayment unreadable = CustomerPayment::create();
  unreadable.amount = std::numeric_limits<double>::quiet_NaN();
  state->customerPayments = {underReview(money, 2), underReview(unreadable, 1)};
  state->factoryExpenses = {underReview(FactoryExpense::create(DateTime::local(2026, 3, 1), {}), 2)};
  state->payments = {
      underReview(Payment::create(7, DateTime::local(2026, 3, 1), QStringLiteral("Acme"), QStringLiteral("party-1"),
                                  QString(), 100, PaymentType::cash, std::nullopt, std::nullopt),
                  2)};
  state->purchases = {underReview(purchaseOf(QStringLiteral("p3"), QStringLiteral("party-1"), {}), 1)};
  state->purchases[0].receiptNo = 3;
  state->items = {underReview(Item::create(QStringLiteral("General"), QStringLiteral("Cotton"), 1, 1), 2)};
  Customer gone = underReview(Customer::create(QStringLiteral("Gone"), QString()), 1);
  gone.deleted = true;
  state->customers = {underReview(Customer::create(QStringLiteral("Bilal"), QString()), 1),
                      Customer::create(QStringLiteral("Settled"), QString()), gone};
  state->parties = {underReview(Party::create(QStringLiteral("Acme"), QString()), 1),
                    underReview(Party::create(QStringLiteral("Odd"), QString()), 3)};
  Sale sale = underReview(Sale::create(), 2);
  sale.receiptNo = 12;
  Sale confirmedDelete = underReview(Sale::create(), 1);
  confirmedDelete.deleted = true;
  state->sales = {confirmedDelete, sale};

  const Expected expected[] = {
      {"Sale", "Sale #12", 2, true},
      {"Party", "Acme", 1, false},
      {"Customer", "Bilal", 1, false},
      {"Item", "Cotton", 2, true},
      {"Purchase", "Purchase #3", 1, false},
      // A staff user's edit of a payment to a party keeps a pre-edit snapshot: it can be undone.
      {"Payment", "Payment #7", 2, true},
      {"Expense", "Expense", 2, true},
      // So does a staff user's edit of a customer's payment.
      {"Customer payment", "Payment 1500.00", 2, true},
      {"Customer payment", "Payment NaN", 1, false},
  };
  const QList<PendingReviewEntry> entries = state->pendingReviews.allPendingReviews();
  ASSERT_EQ(entries.size(), qsizetype(std::size(expected)));
  EXPECT_EQ(state->pendingReviews.pendingReviewCount(), entries.size());
  for (qsizetype i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].title.toStdString());
    EXPECT_EQ(entries[i].kind, expected[i].kind);
    EXPECT_EQ(entries[i].title, expected[i].title);
    EXPECT_EQ(entries[i].reviewStatus, expected[i].reviewStatus);
    EXPECT_EQ(entries[i].onRevert.has_value(), expected[i].revert);
    EXPECT_EQ(entries[i].pendingByDeviceName, QStringLiteral("Till 2"));
    EXPECT_EQ(entries[i].pendingAt, DateTime::local(2026, 3, 2, 10));
  }
}

// The actions call the kind's own operations: confirming a delete deletes through the command,
// rejecting an edit keeps the edited values, reverting brings the old ones back.
TEST_F(PendingReviewTest, ActionsDecideThroughTheKindsOperations) {
  const Item doomed = staffRequest(QStringLiteral("Cotton"), 4, 1);
  const Item kept = staffRequest(QStringLiteral("Silk"), 6, 2);
  Item reverted = staffRequest(QStringLiteral("Wool"), 9, 2);
  Item before = reverted;
  before.quantity = 3;
  state->items[state->stock.findItemIndex(QStringLiteral("Wool"))].preEditSnapshotJson =
      QString::fromUtf8(QJsonDocument(encodeRow(before)).toJson(QJsonDocument::Compact));

  Party renamed = underReview(Party::create(QStringLiteral("Acme"), QString(), QStringLiteral("party-1")), 2);
  store().upsertParty(renamed);
  state->parties = {renamed};

  QList<PendingReviewEntry> entries = state->pendingReviews.allPendingReviews();
  ASSERT_EQ(entries.size(), 4);
  runTask(entryTitled(entries, QStringLiteral("Acme"))->onReject());
  runTask(entryTitled(entries, QStringLiteral("Cotton"))->onConfirm());
  runTask(entryTitled(entries, QStringLiteral("Silk"))->onReject());
  runTask((*entryTitled(entries, QStringLiteral("Wool"))->onRevert)());

  EXPECT_TRUE(heldItem(doomed.itemId)->deleted);
  const QList<BusinessMutationOutbox> commands = rows();
  EXPECT_TRUE(std::any_of(commands.cbegin(), commands.cend(), [](const BusinessMutationOutbox& command) {
    return command.commandType == QStringLiteral("inventory.item.delete");
  }));
  EXPECT_EQ(heldItem(kept.itemId)->reviewStatus, 0);
  EXPECT_DOUBLE_EQ(heldItem(kept.itemId)->quantity, 6);
  EXPECT_EQ(heldItem(reverted.itemId)->reviewStatus, 0);
  EXPECT_DOUBLE_EQ(heldItem(reverted.itemId)->quantity, 3);
  for (const QString& name : {QStringLiteral("Cotton"), QStringLiteral("Silk"), QStringLiteral("Wool")})
    expectNoDrift(name);
  EXPECT_EQ(state->parties[0].reviewStatus, 0);
  EXPECT_EQ(store().getByKey<Party>(QStringLiteral("party-1"))->reviewStatus, 0);
  EXPECT_EQ(state->pendingReviews.pendingReviewCount(), 0);
}

// A staff session decides nothing, not even on its own requests; a failing operation fails its
// action and the record keeps its review state.
TEST_F(PendingReviewTest, RefusedAndFailedDecisionsLeaveTheRequest) {
  const Item doomed = staffRequest(QStringLiteral("Cotton"), 4, 1);
  const Item edited = staffRequest(QStringLiteral("Silk"), 6, 2);
  const QList<PendingReviewEntry> entries = state->pendingReviews.allPendingReviews();
  ASSERT_EQ(entries.size(), 2);
  const qsizetype commands = rows().size();

  session.becomeStaff(QStringLiteral("staff-1"));
  for (const PendingReviewEntry& entry : entries) {
    SCOPED_TRACE(entry.title.toStdString());
    EXPECT_THROW(runTask(entry.onConfirm()), StateError);
    EXPECT_THROW(runTask(entry.onReject()), StateError);
    if (entry.onRevert) {
      EXPECT_THROW(runTask((*entry.onRevert)()), StateError);
    }
  }
  EXPECT_EQ(rows().size(), commands);

  session.staff.reset();
  session.signedIn = kOwner;
  EXPECT_THROW(runTask((*entryTitled(entries, QStringLiteral("Silk"))->onRevert)()),
               ReviewSnapshotUnavailableException);
  EXPECT_EQ(heldItem(doomed.itemId)->reviewStatus, 1);
  EXPECT_FALSE(heldItem(doomed.itemId)->deleted);
  EXPECT_EQ(heldItem(edited.itemId)->reviewStatus, 2);
  EXPECT_EQ(state->pendingReviews.pendingReviewCount(), 2);
}

}  // namespace
