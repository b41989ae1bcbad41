/*
 * Runs sales through the state's operations and checks that the held batches, the stored batches,
 * the item's quantity and the stock journal keep telling the same story. The stock is written to
 * the store and then loaded into the state. An owner's save takes the oldest batch first and ties
 * each taking to a journal entry, an edit or a delete gives that stock back, and a refusal changes
 * nothing. A staff member's save takes no stock: it queues a command and holds its quantity back.
 * Further tests cover review rights, the queued payload's keys and the next sale number.
 */
#include "unit/state/sales_fixture.h"

#include "common/stored_fields.h"
#include "sync/sale_save_payload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// Batches "A" (3 at 10, older) and "B" (4 at 12) of one product written two ways, and the item
// "Cotton Yarn" with their 7 units.
class SaleTest : public SalesTest {
protected:
  void SetUp() override {
    // The base fixture must be set up first, and load() must come last: the records are put in the
    // store, and the state holds them once it has loaded. Silk has a batch with nothing left and
    // no item stored here, which the cases for a product without stock rely on.
    SalesTest::SetUp();
    storeBatches(
        {batch("A", "Cotton Yarn", 3, 10, 1), batch("B", "Cotton-Yarn", 4, 12, 2), batch("S", "Silk", 0, 30, 3)});
    storeItem("yarn", "Cotton Yarn", 7);
    storeCustomer("c1", "Bilal");
    load();
  }
};

// One sale and the stock it should leave. The remaining quantities also give the item's expected
// quantity, as their sum.
struct FifoCase {
  const char* name;
  QList<std::pair<const char*, double>> lines;  // item name, quantity
  double remainingA;
  double remainingB;
  // The batches and quantities each consuming line took, in order; or the refusal.
  QList<std::pair<const char*, double>> taken;
  // Must point to a string, not be null, since the test reads its first character: an empty text
  // means the sale is expected to be stored, any other text is the exact refusal.
  const char* refusal;
};

class SaleFifo : public SaleTest, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(SaleFifo, takesOldestStockFirstOrChangesNothing) {
  const FifoCase& c = GetParam();
  QList<SaleLine> lines;
  for (const auto& [name, quantity] : c.lines) lines.append(line(QString::fromUtf8(name), quantity));
  // Saving goes through refusedMessage in both outcomes, so a case that should succeed compares
  // its result with an empty text.
  const QString refused = refusedMessage(state->saleOperations.addSale(sale("s1", lines)));

  EXPECT_EQ(refused, QString::fromUtf8(c.refusal));
  EXPECT_EQ(remaining("A"), c.remainingA);
  EXPECT_EQ(remaining("B"), c.remainingB);
  // The stored batches are compared as well as the held ones, so a save that changed one side and
  // not the other would fail here.
  EXPECT_EQ(storedRemaining("A"), c.remainingA);
  EXPECT_EQ(storedRemaining("B"), c.remainingB);
  EXPECT_EQ(itemQuantity("yarn"), c.remainingA + c.remainingB);
  // A refused sale must leave no trace: it is neither held nor stored, and the journal is empty.
  // Returning here also keeps the checks below from reading a sale that is not held.
  if (*c.refusal) {
    EXPECT_EQ(held("s1"), nullptr);
    EXPECT_FALSE(store().loadSaleBySaleId("s1").has_value());
    EXPECT_TRUE(store().loadStockMovements().isEmpty());
    return;
  }
  ASSERT_NE(held("s1"), nullptr);
  // Takings are flattened line by line, then in allocation order, so a batch shared by two lines
  // appears twice. The movement ids are gathered on the same walk for the journal check.
  QList<std::pair<QString, double>> taken;
  QSet<QString> allocationMovements;
  for (const SaleLine& l : held("s1")->lines) {
    for (const StockBatchAllocation& a : l.stockBatchAllocations) {
      taken.append({a.batchId, a.quantity});
      allocationMovements.insert(a.movementId);
    }
  }
  QList<std::pair<QString, double>> expected;
  for (const auto& [batchId, quantity] : c.taken) expected.append({QString::fromUtf8(batchId), quantity});
  EXPECT_EQ(taken, expected);
  // Every allocation names its journal entry, and the journal holds nothing else for the sale.
  QSet<QString> journal;
  // Comparing the two sets of ids catches both faults: an allocation without an open entry, and an
  // open entry that no allocation names.
  for (const StockMovement& m : unreversedStockOuts("s1")) journal.insert(m.movementId);
  EXPECT_EQ(journal, allocationMovements);
  EXPECT_TRUE(held("s1")->stockApplied);
}

// In twoLinesShareTheStock the first line takes 2 of A's 3, so the second gets the 1 left there
// and 1 of B, leaving 0 and 3. In laterLineShortUndoesEarlierLines the 5 units of yarn could be
// had, but the Silk line cannot be served, so A and B must still stand at 3 and 4. The last
// argument turns the name into the test's name, which GoogleTest requires to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaleFifo,
    ::testing::Values(
        FifoCase{"acrossBatches", {{"Cotton Yarn", 5}}, 0, 2, {{"A", 3}, {"B", 2}}, ""},
        // The item, its batches and the line meet on one product key, however the name is written.
        FifoCase{"nameWrittenAnotherWay", {{" cotton-YARN", 4}}, 0, 3, {{"A", 3}, {"B", 1}}, ""},
        FifoCase{"twoLinesShareTheStock",
                 {{"Cotton Yarn", 2}, {"cotton yarn", 2}},
                 0,
                 3,
                 {{"A", 2}, {"A", 1}, {"B", 1}},
                 ""},
        FifoCase{"shortfall",
                 {{"Cotton Yarn", 8}},
                 3,
                 4,
                 {},
                 "Insufficient stock for \"Cotton Yarn\": Insufficient stock for \"Cotton Yarn\". Available: 7.00, "
                 "Requested: 8.00"},
        FifoCase{
            "noStock", {{"Silk", 1}}, 3, 4, {}, "Insufficient stock for \"Silk\": No stock available for \"Silk\""},
        FifoCase{"laterLineShortUndoesEarlierLines",
                 {{"Cotton Yarn", 5}, {"Silk", 1}},
                 3,
                 4,
                 {},
                 "Insufficient stock for \"Silk\": No stock available for \"Silk\""}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit has the sale's own earlier taking at its disposal. The first save takes 5 of the 7 and
// leaves 2, so a new quantity of 6 fits only because the 5 come back first; taking 6 afresh
// empties A and leaves 1 in B.
TEST_F(SaleTest, editingAnAppliedSaleConsumesAgainAndAFailedEditKeepsTheOldConsumption) {
  save(sale("s1", {line("Cotton Yarn", 5)}));

  Sale edited = *held("s1");
  edited.lines[0].quantity = 6;
  save(edited);
  EXPECT_EQ(remaining("A"), 0);
  EXPECT_EQ(remaining("B"), 1);
  EXPECT_EQ(itemQuantity("yarn"), 1);
  QSet<QString> allocations;
  for (const StockBatchAllocation& a : held("s1")->lines[0].stockBatchAllocations) allocations.insert(a.movementId);
  QSet<QString> journal;
  for (const StockMovement& m : unreversedStockOuts("s1")) journal.insert(m.movementId);
  // The entries of the first taking must be reversed by now: the open ones are those of the second
  // taking alone, one for A and one for B.
  EXPECT_EQ(journal, allocations);
  EXPECT_EQ(allocations.size(), 2);

  // With 1 unit left and 6 held by this sale, 7 are available to the edit, which is the figure the
  // refusal gives. Asking for 8 fails, and the 6 already taken must stay taken, with the same
  // journal entries still open rather than new ones in their place.
  Sale tooMuch = *held("s1");
  tooMuch.lines[0].quantity = 8;
  EXPECT_EQ(refusedMessage(state->saleOperations.addSale(tooMuch)),
            "Insufficient stock for \"Cotton Yarn\": Insufficient stock for \"Cotton Yarn\". Available: 7.00, "
            "Requested: 8.00");
  EXPECT_EQ(remaining("A"), 0);
  EXPECT_EQ(remaining("B"), 1);
  EXPECT_EQ(storedRemaining("B"), 1);
  EXPECT_EQ(held("s1")->lines[0].quantity, 6);
  QSet<QString> stillOpen;
  for (const StockMovement& m : unreversedStockOuts("s1")) stillOpen.insert(m.movementId);
  EXPECT_EQ(stillOpen, allocations);
}

// A saved line keeps every field it came with, those no sale rule reads (who wrote it) included:
// taking stock changes only the batches it took.
TEST_F(SaleTest, aLineTakingStockKeepsEveryOtherField) {
  SaleLine sold = line("Cotton Yarn", 2, 15, true, 5);
  sold.category = QStringLiteral("Thread");
  sold.itemId = QStringLiteral("yarn");
  // Applied after the fields set by hand, so that the comparison below also covers fields this
  // test does not name.
  stored_fields::writtenByAnother(sold);
  save(sale("s1", {sold}));
  ASSERT_EQ(held("s1")->lines.size(), 1);
  const SaleLine& kept = held("s1")->lines[0];
  // Without this check the comparison would also pass for a line that took no stock, because the
  // allocations are left out of it on both sides.
  EXPECT_FALSE(kept.stockBatchAllocations.isEmpty());
  const QStringList taken{QStringLiteral("stockBatchAllocations")};
  EXPECT_EQ(stored_fields::shownApartFrom(kept, taken), stored_fields::shownApartFrom(sold, taken));
}

TEST_F(SaleTest, deletingAnAppliedSaleGivesItsStockBackAndReversesItsJournal) {
  save(sale("s1", {line("Cotton Yarn", 5)}));
  // The id is passed with spaces around it and must still find the sale. The deleted sale stays in
  // the held list, marked as deleted and no longer as having its stock applied.
  runTask(state->saleOperations.deleteSale(QStringLiteral(" s1 ")));
  EXPECT_TRUE(held("s1")->deleted);
  EXPECT_FALSE(held("s1")->stockApplied);
  EXPECT_EQ(remaining("A"), 3);
  EXPECT_EQ(storedRemaining("B"), 4);
  EXPECT_EQ(itemQuantity("yarn"), 7);
  EXPECT_TRUE(unreversedStockOuts("s1").isEmpty());
}

// A line deleted by an edit keeps the allocations it had, which that edit gave back: a later edit
// or the sale's delete must not give them back again.
TEST_F(SaleTest, aLineDeletedByAnEditGivesItsStockBackOnce) {
  // This sale empties A, so that everything s1 takes comes from B and B alone shows what is given
  // back: 4 less 1 and 2 leaves 1.
  save(sale("s0", {line("Cotton Yarn", 3)}));
  save(sale("s1", {line("Cotton Yarn", 1), line("Cotton Yarn", 2)}));
  EXPECT_EQ(remaining("B"), 1);
  Sale edited = *held("s1");
  // Dropping the second line returns its 2 units, so B goes from 1 to 3. The next sale takes 2
  // again, which leaves B room to show a second return.
  edited.lines[1].deleted = true;
  save(edited);
  EXPECT_EQ(remaining("B"), 3);
  save(sale("s2", {line("Cotton Yarn", 2)}));
  EXPECT_EQ(remaining("B"), 1);

  edited = *held("s1");
  // Changing a rate still gives back and takes again the first line's 1 unit, so B stays at 1.
  // Returning the deleted line's 2 units once more would make it 3.
  edited.lines[0].rate = 11;
  save(edited);
  EXPECT_EQ(remaining("B"), 1);
  EXPECT_EQ(itemQuantity("yarn"), 1);
  // The delete returns the first line's 1 unit and nothing for the deleted line, so B ends at 2,
  // not 4.
  runTask(state->saleOperations.deleteSale(QStringLiteral("s1")));
  EXPECT_EQ(remaining("B"), 2);
  EXPECT_EQ(storedRemaining("B"), 2);
  EXPECT_EQ(itemQuantity("yarn"), 2);
}

TEST_F(SaleTest, confirmingADeleteRequestGivesTheStockBackAsADeleteDoes) {
  save(sale("s1", {line("Cotton Yarn", 5)}));
  // The request by itself only puts the sale under review with status 1; the confirmation marks it
  // deleted, clears that status and returns the stock.
  runTask(state->saleOperations.submitSaleReview(QStringLiteral("s1"), SaleReviewAction::pendingDelete));
  ASSERT_EQ(held("s1")->reviewStatus, 1);

  runTask(state->saleOperations.confirmSaleDelete(QStringLiteral("s1")));
  EXPECT_TRUE(held("s1")->deleted);
  EXPECT_EQ(held("s1")->reviewStatus, 0);
  EXPECT_EQ(remaining("A"), 3);
  EXPECT_EQ(storedRemaining("B"), 4);
  EXPECT_EQ(itemQuantity("yarn"), 7);
  EXPECT_TRUE(unreversedStockOuts("s1").isEmpty());
}

TEST_F(SaleTest, independentSalesSellANameThatIsNoItemWithoutStock) {
  // With this setting on, a name that matches no item is sold as a non-inventory line without
  // allocations. The yarn line in the same sale is still matched to its item and takes 1 of A's 3,
  // so the setting does not switch stock keeping off.
  state->independentSalesNotifier.setValue(true);
  save(sale("s1", {line("Delivery", 1, 200), line("Cotton Yarn", 1)}));
  ASSERT_NE(held("s1"), nullptr);
  EXPECT_TRUE(held("s1")->lines[0].nonInventory);
  EXPECT_TRUE(held("s1")->lines[0].stockBatchAllocations.isEmpty());
  EXPECT_EQ(held("s1")->lines[1].itemId, "yarn");
  EXPECT_EQ(remaining("A"), 2);
}

TEST_F(SaleTest, customerRuleRefusesBeforeAnythingChanges) {
  // An id made of spaces counts as no id at all, while an id that names no customer gets a refusal
  // of its own.
  EXPECT_EQ(refusedMessage(state->saleOperations.addSale(sale("s1", {line("Cotton Yarn", 1)}, QStringLiteral("  ")))),
            "Sale.customerId is required (ID-first)");
  EXPECT_EQ(refusedMessage(state->saleOperations.addSale(sale("s1", {line("Cotton Yarn", 1)}, QStringLiteral("gone")))),
            "Customer not found for id: gone");
  EXPECT_EQ(remaining("A"), 3);
  // Spaces around a valid id are accepted, and the unit sold at 10 is left as a pending balance of
  // 10.
  save(sale("s2", {line("Cotton Yarn", 1, 10, true)}, QStringLiteral(" c1 ")));
  EXPECT_EQ(held("s2")->pendingBalance, 10);
}

// A line's quantity and rate, and the dates of the sale, its lines and payments, are refused
// with the user's message when no sound sale could hold them, for owner and staff alike, before
// anything changes: a quantity of -5 was stored without taking stock and a rate of -5 lowered
// the customer's balance; a sale dated in the year 0 was stored as 1970-01-01.
TEST_F(SaleTest, valuesNoSaleCanHoldAreRefusedBeforeAnythingChanges) {
  // Builds a sale that is sound but for one change to its line, so a refusal can only come from
  // that change. It takes a plain function pointer, so the lambdas passed to it cannot capture
  // anything.
  const auto withLine = [](void (*change)(SaleLine&)) {
    SaleLine l = line("Cotton Yarn", 1);
    change(l);
    return sale("s1", {l});
  };
  // All these sales carry the id s1, so one check for that id shows that no case was stored,
  // whichever came before it.
  const struct {
    const char* name;
    Sale sale;
    const char* refusal;
  } cases[] = {
      {"negative quantity", withLine([](SaleLine& l) { l.quantity = -5; }),
       "Quantity must be greater than or equal to 0"},
      {"negative rate", withLine([](SaleLine& l) { l.rate = -5; }), "Rate must be greater than or equal to 0"},
      {"NaN rate", withLine([](SaleLine& l) { l.rate = std::nan(""); }), "Rate must be a finite number"},
      {"infinite quantity", withLine([](SaleLine& l) { l.quantity = HUGE_VAL; }), "Quantity must be a finite number"},
      {"quantity of 1e308", withLine([](SaleLine& l) { l.quantity = 1e308; }),
       "Quantity is too large (max 1,000,000,000,000)"},
      {"negative quantity of an unsaved line", withLine([](SaleLine& l) {
         // A line not marked as saved is checked like the others, so the flag is no way round the
         // rule.
         l.isSaved = false;
         l.quantity = -5;
       }),
       "Quantity must be greater than or equal to 0"},
      {"line dated in the year 0", withLine([](SaleLine& l) { l.dateTime = DateTime::local(0, 6, 1); }),
       "The sale's date must lie within the years 1 to 9999"},
      {"sale dated in the year 0",
       [] {
         Sale s = sale("s1", {line("Cotton Yarn", 1)});
         s.date = DateTime::local(0, 6, 1);
         return s;
       }(),
       "The sale's date must lie within the years 1 to 9999"},
      {"sale dated in the year 10000",
       [] {
         Sale s = sale("s1", {line("Cotton Yarn", 1)});
         // The first instant past the accepted range, in UTC.
         s.date = DateTime::utc(10000, 1, 1);
         return s;
       }(),
       "The sale's date must lie within the years 1 to 9999"},
      {"payment dated in the year 0",
       [] {
         Sale s = sale("s1", {line("Cotton Yarn", 1)});
         CustomerPayment payment = CustomerPayment::create();
         payment.amount = 5;
         // The sale and its line are left as they were built, so the refusal shows that the
         // payments' dates are looked at too.
         payment.date = DateTime::local(0, 6, 1);
         s.payments = {payment};
         return s;
       }(),
       "The sale's date must lie within the years 1 to 9999"},
  };
  // A deleted line is kept as it is, and a quantity of 0 or a rate of 0 is a sound line.
  SaleLine gone = line("Cotton Yarn", -5);
  gone.deleted = true;
  // Of the three lines only the last takes stock: the deleted one with -5 and the one with 0 move
  // nothing, so A goes from 3 to 2. That 2 is the level the refused sales below must not move.
  save(sale("s2", {gone, line("Cotton Yarn", 0), line("Cotton Yarn", 1, 0)}));
  ASSERT_NE(held("s2"), nullptr);
  ASSERT_EQ(storedRemaining("A"), 2);
  // The owner's round comes first because the session is not turned back from staff afterwards.
  for (const bool staff : {false, true}) {
    if (staff) session.becomeStaff(QStringLiteral("staff-1"));
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (staff ? ", staff" : ", owner"));
      EXPECT_EQ(refusedMessage(state->saleOperations.addSale(c.sale)), QString::fromUtf8(c.refusal));
      EXPECT_EQ(held("s1"), nullptr);
      EXPECT_FALSE(store().loadSaleBySaleId("s1").has_value());
      EXPECT_EQ(storedRemaining("A"), 2);
      // No command may be queued either, otherwise a refused staff sale could still be sent on.
      EXPECT_TRUE(rows().isEmpty());
    }
  }
}

TEST_F(SaleTest, staffSaleIsAPendingCommandWithoutStock) {
  session.becomeStaff(QStringLiteral("staff-1"));
  save(sale("s1", {line("Cotton Yarn", 2)}));
  ASSERT_NE(held("s1"), nullptr);
  EXPECT_FALSE(held("s1")->stockApplied);
  EXPECT_TRUE(held("s1")->lines[0].stockBatchAllocations.isEmpty());
  EXPECT_EQ(remaining("A"), 3);
  // The sale holds 2 units back although A still shows 3, and it is found under another spelling
  // of the product's name.
  EXPECT_EQ(state->saleOperations.reservedQuantityForPendingSales(QStringLiteral("cotton-yarn")), 2);

  const QList<BusinessMutationOutbox> commands = rows();
  ASSERT_EQ(commands.size(), 1);
  EXPECT_EQ(commands[0].commandType, "sale.save");
  // The id stands both beside the sale and inside it, and the two must agree.
  const QJsonObject payload = payloadOf(commands[0]);
  EXPECT_EQ(payload.value("operation").toString(), "create");
  EXPECT_EQ(payload.value("sale_id").toString(), "s1");
  EXPECT_EQ(payload.value("sale").toObject().value("sale_id").toString(), "s1");
}

TEST(SaleSavePayload, listsItsKeysInOrder) {
  Sale s = Sale::create();
  s.saleId = QStringLiteral("s9");
  s.receiptNo = 12;
  s.createdAt = DateTime::utc(2026, 3, 1, 9);
  // A day later than the creation time, so that a payload mixing up the two times would show in
  // the check of client_created_at.
  s.updatedAt = DateTime::utc(2026, 3, 2, 9);
  const OrderedJsonObject payload = saleSaveMutationPayload(s, QStringLiteral("update"));
  EXPECT_EQ(payload.keys(),
            (QStringList{"schema_version", "operation", "sale_id", "client_sale_id", "receipt_no", "client_receipt_no",
                         "customer_id", "client_created_at", "client_updated_at", "sale"}));
  // The order is checked above on the payload itself, because QJsonObject does not keep the order
  // in which keys were written; the parsed object serves to read values. The sale was given no
  // customer, so that key is present with a null value.
  const QJsonObject json = QJsonDocument::fromJson(payload.toJson().toUtf8()).object();
  EXPECT_EQ(json.value("schema_version").toInt(), 1);
  EXPECT_EQ(json.value("receipt_no").toInt(), 12);
  EXPECT_TRUE(json.value("customer_id").isNull());
  EXPECT_EQ(json.value("client_created_at").toString(), "2026-03-01T09:00:00.000Z");
}

TEST_F(SaleTest, reviewDecisionsNeedTheOwnerOrAnAdmin) {
  // Saved while the session is still the owner's: a staff save would queue a command, and the
  // check for an empty queue at the end would fail.
  save(sale("s1", {line("Cotton Yarn", 1)}));
  session.becomeStaff(QStringLiteral("staff-1"));
  const QString refused = QStringLiteral("Only the owner or an admin can decide on changes awaiting review.");
  EXPECT_EQ(refusedMessage(state->saleOperations.confirmSaleEdit(QStringLiteral("s1"))), refused);
  EXPECT_EQ(refusedMessage(state->saleOperations.confirmSaleDelete(QStringLiteral("s1"))), refused);
  EXPECT_EQ(refusedMessage(state->saleOperations.revertSaleEdit(QStringLiteral("s1"))), refused);
  EXPECT_EQ(refusedMessage(state->customerOperations.restoreCustomer(QStringLiteral("c1"))), refused);
  // This test stores no payment p1, so getting the same refusal shows that the role is checked
  // before the record is looked for.
  EXPECT_EQ(refusedMessage(state->customerPaymentOperations.restoreCustomerPayment(QStringLiteral("p1"))), refused);
  EXPECT_FALSE(held("s1")->deleted);
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(SaleTest, nextSaleNumberSkipsNumbersInUse) {
  Sale numbered = sale("s1", {line("Cotton Yarn", 1)});
  numbered.receiptNo = 7;
  save(numbered);
  // The counter holds the next number to try. As 7 is in use, 8 is given out and the counter moves
  // to 9, past the number just given.
  state->saleNumberCounter = 7;
  EXPECT_EQ(state->saleOperations.nextSaleNumber(), 8);
  EXPECT_EQ(state->saleNumberCounter, 9);
}

// The number and the stock a sale holds back are looked up through the held sales' index: they
// must follow the sale through its writes, and through a change made to the list directly.
TEST_F(SaleTest, numbersAndReservedStockFollowEachWrite) {
  Sale numbered = sale("s1", {line("Cotton Yarn", 1)});
  numbered.receiptNo = 7;
  save(numbered);
  runTask(state->saleOperations.deleteSale(QStringLiteral("s1")));
  state->saleNumberCounter = 7;
  EXPECT_EQ(state->saleOperations.nextSaleNumber(), 7) << "a deleted sale's number is free again";

  // From here saves take no stock and are held back instead. The two yarn lines, spelled
  // differently, add up to 2 + 1 = 3; the 5 of Silk belong to another product.
  session.becomeStaff(QStringLiteral("staff-1"));
  save(sale("s2", {line("Cotton Yarn", 2)}));
  save(sale("s3", {line("cotton yarn", 1), line("Silk", 5)}));
  EXPECT_EQ(state->saleOperations.reservedQuantityForPendingSales(QStringLiteral("Cotton Yarn")), 3);

  // The last sale held is s3. Once its stock counts as applied, its 1 unit is no longer held back,
  // which leaves the 2 of s2. The change bypasses the operations, so the lookup must notice it by
  // itself.
  state->sales[state->sales.size() - 1].cloudStockApplied = true;  // as a pull would leave it
  EXPECT_EQ(state->saleOperations.reservedQuantityForPendingSales(QStringLiteral("Cotton Yarn")), 2);
  // The number is also given directly in the list: with 40 now in use and the counter at 40, the
  // next free number is 41.
  state->sales[state->sales.size() - 1].receiptNo = 40;
  state->saleNumberCounter = 40;
  EXPECT_EQ(state->saleOperations.nextSaleNumber(), 41);
}

// A staff sale pending here whose earlier version the owner's device already took (the pull brought
// the lowered stock with that taking's journal entries) holds back only what is still to move:
// its lines less the sale's stock-outs that no reversal names, of the same product.
TEST_F(SaleTest, aPendingSaleHoldsBackOnlyWhatItsJournalHasNotTakenOut) {
  session.becomeStaff(QStringLiteral("staff-1"));
  // A journal entry in short form; reverses names the movement that a reversal undoes.
  struct Entry {
    const char* movementId;
    StockMovementType type;
    const char* saleId;
    const char* product;
    double quantity;
    const char* reverses = "";
  };
  const StockMovementType out = StockMovementType::stockOut;
  const StockMovementType reversal = StockMovementType::reversal;
  // The expected figure is what this case's sale adds to the total held back, not the total
  // itself.
  struct Case {
    const char* saleId;
    const char* name;
    QList<Entry> journal;
    double reserved;
  };
  // Every sale asks for 5 of the yarn. For s2 that is 5 - 2 - 1 = 2. For s3 it is 5 - 7 = -2,
  // which must not be cut off at 0: the pending version sells less than was taken, so 2 units are
  // due back. For s4 the reversed 3 do not count and 5 - 1 = 4 remain.
  const QList<Case> cases{
      {"s1", "nothing taken yet", {}, 5},
      {"s2",
       "an earlier version took 3, over two entries and names",
       {{"m2a", out, "s2", "Cotton Yarn", 2}, {"m2b", out, "s2", "cotton-yarn", 1}},
       2},
      {"s3", "an earlier version took more than the pending one sells", {{"m3", out, "s3", "Cotton Yarn", 7}}, -2},
      {"s4",
       "a reversed taking is back in stock",
       {{"m4a", out, "s4", "Cotton Yarn", 3}, {"m4b", reversal, "s4", "Cotton Yarn", 3, "m4a"},
        {"m4c", out, "s4", "Cotton Yarn", 1}},
       4},
      {"s5",
       "another sale's or another product's taking",
       {{"m5a", out, "s-other", "Cotton Yarn", 3}, {"m5b", out, "s5", "Silk", 1}},
       5},
  };
  const auto reserved = [this] {
    return state->saleOperations.reservedQuantityForPendingSales(QStringLiteral("Cotton Yarn"));
  };
  for (const Case& c : cases) {
    // Sales of earlier cases stay pending and go on counting, so each case is measured as a
    // difference from the total before it.
    const double before = reserved();
    // The Silk line is there to be left out: it must not add to the yarn's figure.
    save(sale(QString::fromUtf8(c.saleId), {line("Cotton Yarn", 5), line("Silk", 1)}));
    QList<StockMovement> journal;
    for (const Entry& e : c.journal) {
      StockMovement movement = StockMovement::create();
      movement.movementId = QString::fromUtf8(e.movementId);
      movement.ownerUid = kOwner;
      movement.type = e.type;
      movement.sourceType = StockMovementSourceType::sale;
      movement.sourceId = QString::fromUtf8(e.saleId);
      movement.productName = QString::fromUtf8(e.product);
      movement.quantity = e.quantity;
      movement.reversesMovementId = QString::fromUtf8(e.reverses);
      journal.append(movement);
    }
    // The entries go straight to the store after the sale was saved, and the next question must
    // take them into account with no reload in between.
    if (!journal.isEmpty()) store().upsertStockMovements(journal);
    EXPECT_EQ(reserved() - before, c.reserved) << c.name;
  }
}

}  // namespace
