/*
 * Checks the decisions that close a review of a purchase: restoring it, or reverting it to the
 * snapshot taken before an edit. The tests buy stock first, then delete the purchase, set review
 * fields on it, or edit its rows and move their stock by hand before saving. They then run the
 * decision and compare batches, journal and review fields. Status 1 is a pending delete, 2 a
 * pending edit and 0 no open review. Staff sessions are refused these decisions, also for parties,
 * payments and expenses.
 */
#include "unit/state/sample_item_names.h"
#include "unit/state/buying_fixture.h"

#include "base/errors.h"

namespace {

const QString kTea = QStringLiteral("Tea");

// Counts the stock-in entries of all rows of the purchase. Taking stock back journals an entry of
// another type and leaves the stock-in in place, so the count does not drop.
int stockIns(LocalStorageService& store, const QString& purchaseId) {
  int n = 0;
  for (const StockMovement& m :
       store.loadStockMovementsForSource(purchaseId, std::nullopt, StockMovementSourceType::purchase))
    if (m.type == StockMovementType::stockIn) ++n;
  return n;
}

// Restoring a deleted purchase brings back the stock its rows had when it was deleted and journals
// it again; a row taken out of stock before the delete stays out.
TEST_F(BuyingTest, RestoringADeletedPurchaseRevivesOnlyTheStockItHadWhenDeleted) {
  const PurchaseLine yarn = row(QStringLiteral("l1"), kYarn, 10);
  const PurchaseLine rice = row(QStringLiteral("l2"), kRice, 6);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {yarn, rice}));
  takeBack(QStringLiteral("p1"), rice);  // the sheet un-saved this row earlier
  runTask(state->purchaseOperations.softDeletePurchase(QStringLiteral("p1")));
  ASSERT_DOUBLE_EQ(batchStock(kYarn), 0);

  runTask(state->purchaseReview.restorePurchase(QStringLiteral("p1")));

  EXPECT_FALSE(heldPurchase(QStringLiteral("p1"))->deleted);
  EXPECT_FALSE(store().getByKey<Purchase>(QStringLiteral("p1"))->deleted);
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 10);
  EXPECT_DOUBLE_EQ(batchStock(kRice), 0) << "a row out of stock before the delete came back";
  // Two come from buying yarn and rice and one from reviving yarn; the rice take-back adds none.
  EXPECT_EQ(stockIns(store(), QStringLiteral("p1")), 3) << "the revived row is journalled again";
  ASSERT_TRUE(liveItem(kYarn));
  EXPECT_EQ(liveItem(kYarn)->priceHistory.size(), 1);
  // 10 * 10 + 6 * 10: the rice row is out of stock but still part of the purchase, so it is still
  // owed.
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("party-1")), 160);
  expectNoDrift(kYarn);
  expectNoDrift(kRice);
}

// Both decisions go through restorePurchase; the value only picks the pending status the purchase
// starts from, 2 for an edit and 1 for a delete.
enum class Decision { confirmEdit, rejectDelete };

class RestoreLiveTest : public BuyingTest, public ::testing::WithParamInterface<Decision> {};

// Confirming an edit or rejecting a delete restores a purchase that was never deleted: its review
// ends and its stock stays exactly as it is, deleted batches of earlier take-backs included.
TEST_P(RestoreLiveTest, ALivePurchaseKeepsItsStock) {
  const PurchaseLine yarn = row(QStringLiteral("l1"), kYarn, 10);
  const PurchaseLine rice = row(QStringLiteral("l2"), kRice, 6);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {yarn, rice}));
  takeBack(QStringLiteral("p1"), rice);
  Purchase pending = *heldPurchase(QStringLiteral("p1"));
  pending.reviewStatus = GetParam() == Decision::confirmEdit ? 2 : 1;
  pending.pendingByUserId = QStringLiteral("staff-1");
  state->purchases[0] = pending;
  // Both counts are taken after the take-back, so unchanged counts show that the restore neither
  // journalled anything nor added a batch.
  const qsizetype journal = store().loadStockMovements().size();
  const qsizetype batches = state->stockBatches.size();

  runTask(state->purchaseReview.restorePurchase(QStringLiteral("p1")));

  EXPECT_EQ(heldPurchase(QStringLiteral("p1"))->reviewStatus, 0);
  EXPECT_FALSE(heldPurchase(QStringLiteral("p1"))->pendingByUserId);
  EXPECT_EQ(store().getByKey<Purchase>(QStringLiteral("p1"))->reviewStatus, 0);
  EXPECT_DOUBLE_EQ(batchStock(kRice), 0) << "phantom stock from a batch taken back earlier";
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 10);
  EXPECT_EQ(state->stockBatches.size(), batches);
  EXPECT_EQ(store().loadStockMovements().size(), journal);
  expectNoDrift(kRice);
  expectNoDrift(kYarn);
}

INSTANTIATE_TEST_SUITE_P(Decisions, RestoreLiveTest, ::testing::Values(Decision::confirmEdit, Decision::rejectDelete));

// What a staff edit did to a row that was in stock before it.
enum class Edit { quantityLowered, rowAddedInStock, rowTakenOut, productRenamed, soldAfterRowAdded };

// The stock figures are what must be found once the revert was tried, so for a refused case they
// describe the edited state.
struct RevertCase {
  const char* name;
  Edit edit;
  double yarn;  // stock of each product after the revert
  double rice;
  double tea;
  bool refused;
};

class RevertTest : public BuyingTest, public ::testing::WithParamInterface<RevertCase> {};

// Reverting a pending edit puts the pre-edit rows back, and the stock follows them.
TEST_P(RevertTest, StockFollowsTheRestoredRows) {
  const RevertCase& c = GetParam();
  PurchaseLine yarn = row(QStringLiteral("l1"), kYarn, 10);
  PurchaseLine rice = row(QStringLiteral("l2"), kRice, 6);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {yarn, rice}));
  Purchase edited = *heldPurchase(QStringLiteral("p1"));
  // The snapshot has to be taken before the switch changes any row, as the revert gets the rows of
  // 10 yarn and 6 rice back from it.
  edited.preEditSnapshotJson = snapshotOf(edited);
  edited.reviewStatus = 2;
  switch (c.edit) {
    case Edit::quantityLowered:
      edited.lines[0].quantity = 4;
      applyRow(QStringLiteral("p1"), edited.lines[0]);
      break;
    case Edit::rowAddedInStock:
    case Edit::soldAfterRowAdded: {
      // Both cases add a row of 5 tea. A sale of 2 afterwards means the revert cannot take that
      // row back whole, so it is refused.
      PurchaseLine tea = row(QStringLiteral("l3"), kTea, 5);
      tea.syncedToInventory = true;
      edited.lines.append(tea);
      applyRow(QStringLiteral("p1"), tea);
      if (c.edit == Edit::soldAfterRowAdded) {
        ASSERT_TRUE(sell(kTea, 2));
      }
      break;
    }
    case Edit::rowTakenOut:
      takeBack(QStringLiteral("p1"), edited.lines[1]);
      edited.lines[1].syncedToInventory = false;
      edited.lines[1].isSaved = false;
      break;
    // The rice is taken back while the row still names it, then the same row is applied as tea.
    // The revert has to remove one product and bring back the other.
    case Edit::productRenamed:
      takeBack(QStringLiteral("p1"), edited.lines[1]);
      edited.lines[1].product = kTea;
      applyRow(QStringLiteral("p1"), edited.lines[1]);
      break;
  }
  // The stock was moved above, so this save has to store the edited rows and keep the pending
  // status.
  runTask(state->purchaseOperations.addPurchase(edited));
  ASSERT_EQ(heldPurchase(QStringLiteral("p1"))->reviewStatus, 2);

  bool refused = false;
  try {
    runTask(state->purchaseReview.revertPurchaseEdit(QStringLiteral("p1")));
  } catch (const ArgumentError& error) {
    refused = true;
    EXPECT_EQ(error.message(), "Items already sold, please delete sale rows first.");
  }
  EXPECT_EQ(refused, c.refused);
  EXPECT_DOUBLE_EQ(batchStock(kYarn), c.yarn);
  EXPECT_DOUBLE_EQ(batchStock(kRice), c.rice);
  EXPECT_DOUBLE_EQ(batchStock(kTea), c.tea);
  const Purchase& held = *heldPurchase(QStringLiteral("p1"));
  if (!c.refused) {
    EXPECT_EQ(held.reviewStatus, 0);
    EXPECT_FALSE(held.preEditSnapshotJson);
    EXPECT_EQ(held.lines.size(), 2);
    EXPECT_DOUBLE_EQ(held.lines[0].quantity, 10);
    EXPECT_EQ(held.lines[1].product, kRice);
  } else {
    EXPECT_EQ(held.reviewStatus, 2) << "a refused revert ended the review";
  }
  // This also runs after a refusal, where a revert that stopped halfway could show up as drift.
  for (const QString& product : {kYarn, kRice, kTea}) expectNoDrift(product);
}

// The four accepted cases all end at the bought amounts, 10 yarn and 6 rice, with no tea. The
// refused one keeps what is left of the added row, 5 - 2 = 3 tea.
INSTANTIATE_TEST_SUITE_P(Edits, RevertTest,
                         ::testing::Values(RevertCase{"quantityLowered", Edit::quantityLowered, 10, 6, 0, false},
                                           RevertCase{"rowAddedInStock", Edit::rowAddedInStock, 10, 6, 0, false},
                                           RevertCase{"rowTakenOut", Edit::rowTakenOut, 10, 6, 0, false},
                                           RevertCase{"productRenamed", Edit::productRenamed, 10, 6, 0, false},
                                           RevertCase{"soldStockOfAnAddedRowIsRefused", Edit::soldAfterRowAdded, 10, 6,
                                                      3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain purchase carries no snapshot, so there is nothing to go back to. This has its own
// exception type, apart from the ArgumentError of a revert refused over sold stock.
TEST_F(BuyingTest, ARevertWithoutSnapshotIsUnavailable) {
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {row(QStringLiteral("l1"), kYarn, 10)}));
  EXPECT_THROW(runTask(state->purchaseReview.revertPurchaseEdit(QStringLiteral("p1"))),
               ReviewSnapshotUnavailableException);
}

// Review decisions belong to an owner or admin: a staff session can neither restore nor revert,
// its own requests included, and nothing is written.
TEST_F(BuyingTest, StaffCannotDecideOnReviews) {
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {row(QStringLiteral("l1"), kYarn, 10)}));
  session.becomeStaff(QStringLiteral("staff-1"));
  const qsizetype rowsBefore = rows().size();
  // Each entry is a function, so no decision starts before decide() is called inside EXPECT_THROW.
  // pay-1 and e1 are not created in this test, and staff must get the same StateError for them.
  const std::pair<const char*, std::function<Task<>()>> decisions[] = {
      {"restorePurchase", [&] { return state->purchaseReview.restorePurchase(QStringLiteral("p1")); }},
      {"revertPurchaseEdit", [&] { return state->purchaseReview.revertPurchaseEdit(QStringLiteral("p1")); }},
      {"restoreParty", [&] { return state->partyOperations.restoreParty(QStringLiteral("party-1")); }},
      {"revertPartyEdit", [&] { return state->partyOperations.revertPartyEdit(QStringLiteral("party-1")); }},
      {"restorePayment", [&] { return state->partyPayments.restorePayment(QStringLiteral("pay-1")); }},
      {"revertPaymentEdit", [&] { return state->partyPayments.revertPaymentEdit(QStringLiteral("pay-1")); }},
      {"restoreExpense", [&] { return state->expenseOperations.restoreExpense(QStringLiteral("e1")); }},
      {"revertExpenseEdit", [&] { return state->expenseOperations.revertExpenseEdit(QStringLiteral("e1")); }},
  };
  for (const auto& [name, decide] : decisions) {
    SCOPED_TRACE(name);
    EXPECT_THROW(runTask(decide()), StateError);
  }
  EXPECT_EQ(rows().size(), rowsBefore);
}

}  // namespace
