/*
 * Covers consuming stock for one request or for all lines of a sale, making batches from manual
 * additions, and finding, guarding and deleting a purchase's batches. Consumption is largely
 * tested by comparison: the combined call against planning and applying separately, and the
 * one-pass call against line after line. Batches belong to a purchase through their source id,
 * which is the bare purchase id or that id and a line id joined by "::". The service changes the
 * caller's list in place, and deleting only marks a batch, so later steps of a test see what
 * earlier ones did.
 */
#include "domain/stock_batch_service.h"
#include "stock_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const StockBatchService& service() {
  static const StockBatchService stockBatches;
  return stockBatches;
}

// Day and cost are the same for each batch made here, because the purchase tests turn on product,
// source id and the deleted mark, not on age.
StockBatch purchaseBatch(const QString& id, const QString& product, const QString& sourceId, double remaining = 5) {
  StockBatch batch = stockBatch(id, product, remaining, 10, 1);
  batch.sourceType = StockSourceType::purchase;
  batch.sourceId = sourceId;
  return batch;
}

// Keeps the list's order, so comparing ids also checks the order in which the service returns
// batches.
QStringList idsOf(const QList<StockBatch>& batches) {
  QStringList ids;
  for (const auto& b : batches) ids << b.batchId;
  return ids;
}

// The older batch is listed second and must still go first: 3 at 10 and then 1 at 12 make 42,
// leaving 0 and 4.
TEST(ConsumeStock, takesOldestFirstAndStampsTheBatches) {
  FixedClock clock;
  QList<StockBatch> batches{stockBatch("new", "Ink", 5, 12, 2), stockBatch("old", "Ink", 3, 10, 1)};
  const auto result = service().consumeStock(batches, "ink", 4);
  ASSERT_TRUE(result.success());
  EXPECT_EQ(result.totalCogs(), 42);
  EXPECT_EQ(batches[1].remainingQuantity, 0.0);
  EXPECT_EQ(batches[0].remainingQuantity, 4.0);
  EXPECT_EQ(batches[0].updatedAt, clock.at());
  EXPECT_EQ(batches[1].updatedAt, clock.at());
}

// Here a lack of stock comes back as a failed result and is not thrown, unlike in
// applyAllocationsToBatches. The stock is 8, so a request of 9 falls short by 1.
TEST(ConsumeStock, aShortfallChangesNoBatch) {
  QList<StockBatch> batches{stockBatch("new", "Ink", 5, 12, 2), stockBatch("old", "Ink", 3, 10, 1)};
  const QList<StockBatch> before = batches;
  const auto result = service().consumeStock(batches, "Ink", 9);
  EXPECT_FALSE(result.success());
  EXPECT_EQ(result.error().value_or(QString()), "Insufficient stock for \"Ink\". Available: 8.00, Requested: 9.00");
  EXPECT_EQ(result.shortfall(), 1);
  for (qsizetype i = 0; i < batches.size(); ++i) EXPECT_EQ(batches[i].remainingQuantity, before[i].remainingQuantity);
}

// Product P1 has ten of the thirty batches (i = 1, 4, up to 28) with 2 each, so 9 takes four whole
// batches and half of a fifth. The days wrap around every seven batches, which puts them out of
// list order and makes ties, such as i = 1 and i = 22 on day 2, that both ways must settle alike.
TEST(ConsumeStock, matchesTheEngineOnAManyProductList) {
  QList<StockBatch> batches;
  for (int i = 0; i < 30; ++i)
    batches.append(stockBatch(QString::number(i), QStringLiteral("P%1").arg(i % 3), 2, i, 1 + i % 7));
  // Each way needs a list of its own, or the second would meet the stock the first had already
  // used.
  QList<StockBatch> viaEngine = batches;
  const StockAllocationService engine;
  const auto plan = engine.allocateFifo(viaEngine, "p1", 9);
  ASSERT_TRUE(plan.success());
  engine.applyAllocationsToBatches(plan.allocations(), viaEngine);

  const auto result = service().consumeStock(batches, "p1", 9);
  ASSERT_TRUE(result.success());
  EXPECT_EQ(result.allocations(), plan.allocations());
  for (qsizetype i = 0; i < batches.size(); ++i)
    EXPECT_EQ(batches[i].remainingQuantity, viaEngine[i].remainingQuantity);
}

struct Line {
  QString product;
  double quantity;
  QString error;  // "" when the line is covered
};

// Each line carries its own expected error, so one sale can mix covered and refused lines.
struct SaleCase {
  const char* name;
  QList<StockBatch> batches;
  QList<Line> lines;
};

class ConsumeStockForLines : public ::testing::TestWithParam<SaleCase> {};

// A sale's lines take stock in one pass exactly as line after line would: each line meets what
// the lines before it left, and a refused line changes nothing.
TEST_P(ConsumeStockForLines, equalsConsumingLineAfterLine) {
  // The two runs happen one after the other and their updatedAt values are compared, so time has
  // to stand still.
  FixedClock clock;
  const SaleCase& c = GetParam();
  QList<StockBatch> lineByLine = c.batches;
  QList<StockBatch> inOnePass = c.batches;
  QList<StockRequest> requests;
  for (const Line& line : c.lines) requests.append({line.product, line.quantity});

  const QList<StockAllocationResult> results = service().consumeStockForLines(inOnePass, requests);
  ASSERT_EQ(results.size(), c.lines.size());
  for (qsizetype i = 0; i < c.lines.size(); ++i) {
    // This call also takes the stock out of lineByLine, so it must run once for each line and in
    // order. Leaving out a line would give the later ones more stock than they met in the single
    // pass.
    const auto expected = service().consumeStock(lineByLine, c.lines[i].product, c.lines[i].quantity);
    EXPECT_EQ(results[i].error().value_or(QString()), c.lines[i].error) << i;
    EXPECT_EQ(results[i].success(), expected.success()) << i;
    EXPECT_EQ(results[i].allocations(), expected.allocations()) << i;
    EXPECT_EQ(results[i].shortfall(), expected.shortfall()) << i;
  }
  for (qsizetype i = 0; i < c.batches.size(); ++i) {
    EXPECT_EQ(inOnePass[i].remainingQuantity, lineByLine[i].remainingQuantity) << i;
    EXPECT_EQ(inOnePass[i].updatedAt, lineByLine[i].updatedAt) << i;
  }
}

// Ink: 3 (1 March), 5 (2 March); Glue: 4 (3 March); listed out of order.
QList<StockBatch> shopBatches() {
  // The names differ in case and blanks, so batches and lines meet only if both are compared by
  // product key and not by their raw text.
  return {stockBatch("ink2", "Ink", 5, 12, 2), stockBatch("glue", "GLUE ", 4, 3, 3),
          stockBatch("ink1", "ink", 3, 10, 1)};
}

// In the first row, 4 takes 3 from ink1 and 1 from ink2, and the next 3 come out of the 4 left in
// ink2. In the third, 8 - 2 leaves 6, so 7 is refused, and the final 6 succeeds only because the
// refused line took nothing. Glue likewise gives 1 and then its last 3 across three refused lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsumeStockForLines,
    ::testing::Values(
        SaleCase{"sameProductTwiceTakesWhatIsLeft", shopBatches(), {{"Ink", 4, ""}, {" INK", 3, ""}, {"glue", 1, ""}}},
        SaleCase{"anEarlierLineEmptiesTheProduct",
                 shopBatches(),
                 {{"ink", 8, ""}, {"Ink", 1, "No stock available for \"Ink\""}}},
        SaleCase{"aShortLineInTheMiddleChangesNothing",
                 shopBatches(),
                 {{"Ink", 2, ""},
                  {"Ink", 7, "Insufficient stock for \"Ink\". Available: 6.00, Requested: 7.00"},
                  {"Ink", 6, ""}}},
        SaleCase{"refusedRequestsBetweenGoodLines",
                 shopBatches(),
                 {{"Glue", 1, ""},
                  {" ", 1, "Product name cannot be empty"},
                  {"Ink", 0, "Requested quantity must be greater than zero"},
                  {"Nails", 1, "No stock available for \"Nails\""},
                  {"glue", 3, ""}}},
        SaleCase{"noLines", shopBatches(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// When made is false the two expected texts are not looked at, because the test returns before
// reaching them.
struct ManualAdd {
  const char* name;
  QString category;
  QString product;
  double quantity;
  bool made;
  QString expectedCategory;
  QString expectedProduct;
};

class CreateBatchFromManualAdd : public ::testing::TestWithParam<ManualAdd> {};

TEST_P(CreateBatchFromManualAdd, makesAManualBatchOnlyForUsableInput) {
  FixedClock clock;
  const ManualAdd& c = GetParam();
  const auto batch = service().createBatchFromManualAdd(c.category, 7.5, "owner-9", c.product, c.quantity);
  ASSERT_EQ(batch.has_value(), c.made);
  // A refusal was expected and there is no batch to look into; reading through the empty optional
  // would be undefined behaviour.
  if (!batch) return;
  EXPECT_EQ(batch->productName, c.expectedProduct);
  EXPECT_EQ(batch->category, c.expectedCategory);
  EXPECT_EQ(batch->ownerUid, "owner-9");
  EXPECT_EQ(batch->sourceType, StockSourceType::manualAdd);
  // The source id is built from the current time in milliseconds, so it can be predicted only
  // while the clock is fixed.
  EXPECT_EQ(batch->sourceId, QStringLiteral("manual_%1").arg(clock.at().millisecondsSinceEpoch()));
  EXPECT_EQ(batch->costPrice, 7.5);
  EXPECT_EQ(batch->totalQuantity, c.quantity);
  EXPECT_EQ(batch->remainingQuantity, c.quantity);
  EXPECT_EQ(batch->batchId.size(), 36);
  EXPECT_EQ(batch->createdAt, clock.at());
  EXPECT_FALSE(batch->deleted);
}

// A blank category falls back to General, but a blank product has no fallback and no batch is
// made. Infinity is greater than zero and is refused all the same, so a test for a positive
// quantity alone would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateBatchFromManualAdd,
    ::testing::Values(ManualAdd{"blankCategoryIsGeneral", " ", "  Blue Ink ", 4, true, "General", "Blue Ink"},
                      ManualAdd{"categoryTrimmed", " Paints ", "Red", 0.5, true, "Paints", "Red"},
                      ManualAdd{"zeroQuantity", "", "Red", 0, false, "", ""},
                      ManualAdd{"negativeQuantity", "", "Red", -2, false, "", ""},
                      ManualAdd{"notANumberQuantity", "", "Red", std::numeric_limits<double>::quiet_NaN(), false, "",
                                ""},
                      ManualAdd{"infiniteQuantity", "", "Red", std::numeric_limits<double>::infinity(), false, "", ""},
                      ManualAdd{"blankProduct", "x", " \t", 3, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Both parts are trimmed. Without a line id the result is the bare purchase id, and without a
// purchase id it is empty, since a line id alone does not say which purchase is meant.
TEST(PurchaseSourceIds, buildAndMatch) {
  EXPECT_EQ(StockBatchService::buildPurchaseRowSourceId(" P1 ", " L1 "), "P1::L1");
  EXPECT_EQ(StockBatchService::buildPurchaseRowSourceId("P1", " "), "P1");
  EXPECT_EQ(StockBatchService::buildPurchaseRowSourceId("", "L1"), "");

  struct Match {
    StockSourceType type;
    QString sourceId;
    QString purchaseId;
    bool matches;
  };
  // P10::L1 must not match P1, so comparing the start of the text is not enough: the purchase id
  // must be followed by "::" or by nothing. A blank purchase id matches no batch, not even one
  // with an empty source id, and a batch from another kind of source is left out even when the ids
  // agree.
  const QList<Match> cases{
      {StockSourceType::purchase, "P1::L7", "P1", true},   {StockSourceType::purchase, "P1", " P1 ", true},
      {StockSourceType::purchase, "P10::L1", "P1", false}, {StockSourceType::manualAdd, "P1", "P1", false},
      {StockSourceType::purchase, "P1", " ", false},       {StockSourceType::purchase, "", "", false},
  };
  for (const auto& c : cases) {
    StockBatch batch = purchaseBatch("b", "Ink", c.sourceId);
    batch.sourceType = c.type;
    EXPECT_EQ(StockBatchService::matchesPurchaseBatch(batch, c.purchaseId), c.matches)
        << c.sourceId.toStdString() << " / " << c.purchaseId.toStdString();
  }
}

// One purchase P1: row L1 has its own batch; older rows carry only the bare purchase id.
QList<StockBatch> purchaseP1() {
  // Apart from its mark this batch is like the live bareInk, so a search that overlooked the mark
  // would return it.
  StockBatch gone = purchaseBatch("bareInkDeleted", "Ink", "P1");
  gone.deleted = true;
  return {purchaseBatch("own", "Ink", "P1::L1"),       purchaseBatch("bareInk", " INK", "P1"),
          purchaseBatch("bareGlue", "Glue", "P1"),     purchaseBatch("otherPurchase", "Ink", "P2"),
          purchaseBatch("otherRow", "Glue", "P1::L2"), gone};
}

struct RowCase {
  const char* name;
  QString lineId;
  QString product;
  QStringList expected;
};

class PurchaseRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(PurchaseRow, findsAndDeletesOnlyTheRowsBatches) {
  const RowCase& c = GetParam();
  QList<StockBatch> batches = purchaseP1();
  // The search has to come before the deletion, since it passes over deleted batches and would
  // then find nothing. Both must settle on the same batches.
  EXPECT_EQ(idsOf(service().getBatchesForPurchaseRow(batches, c.lineId, c.product, "P1")), c.expected);

  const auto deleted = service().deleteBatchesForPurchaseRow(batches, c.lineId, c.product, "P1");
  EXPECT_EQ(idsOf(deleted), c.expected);
  for (const auto& batch : batches) {
    // bareInkDeleted was marked from the start, so it counts as deleted here although neither call
    // returns it.
    const bool shouldBeDeleted = c.expected.contains(batch.batchId) || batch.batchId == "bareInkDeleted";
    EXPECT_EQ(batch.deleted, shouldBeDeleted) << batch.batchId.toStdString();
  }
}

// Line L1 has a batch under its own id, so the bare Ink batch is left alone. L9 has none and falls
// back to the bare batches of its product. Without a line id the product alone picks among the
// bare batches, so otherRow is not returned for Glue, and with no product either, nothing is found
// rather than the whole purchase.
INSTANTIATE_TEST_SUITE_P(Cases, PurchaseRow,
                         ::testing::Values(RowCase{"ownBatchWins", "L1", "Ink", {"own"}},
                                           RowCase{"bareBatchesOfTheProduct", "L9", "ink", {"bareInk"}},
                                           RowCase{"noLineIdKeepsToItsProduct", " ", "Glue", {"bareGlue"}},
                                           RowCase{"noLineIdAndNoProductFindsNothing", "", " ", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The map gives the quantity sold per batch id, and an empty result means the row may go. Selling
// 0.0005 of a batch is within the tolerance and does not hold the row back; selling 2 does.
TEST(CanDeletePurchaseRow, refusesOnlyWhenTheRowsOwnStockWasSold) {
  const QList<StockBatch> batches = purchaseP1();
  const QString sold = "Items already sold, please delete sale rows first.";
  EXPECT_EQ(service().canDeletePurchaseRow({{"own", 0.0005}}, batches, "L1", "Ink", "P1"), std::nullopt);
  EXPECT_EQ(service().canDeletePurchaseRow({{"own", 2}}, batches, "L1", "Ink", "P1"), sold);
  // A row without a line id is not held back by another product's sold stock.
  EXPECT_EQ(service().canDeletePurchaseRow({{"bareInk", 2}}, batches, "", "Glue", "P1"), std::nullopt);
  EXPECT_EQ(service().canDeletePurchaseRow({{"bareGlue", 2}}, batches, "", "Glue", "P1"), sold);
}

// Batch b1 adds up to 2 + 3 = 5 over two lines; the 100 belongs to a deleted sale and is left out.
// Batch b2 occurs only on an unsaved and on a deleted line, so it must be missing from the map and
// not be listed with 0.
TEST(BatchConsumptionMap, countsLiveSavedLinesOfLiveSales) {
  auto line = [](bool saved, bool deleted, QList<StockBatchAllocation> allocations) {
    SaleLine l;
    l.isSaved = saved;
    l.deleted = deleted;
    l.stockBatchAllocations = std::move(allocations);
    return l;
  };
  Sale live;
  live.lines = {
      line(true, false, {{.batchId = "b1", .quantity = 2}}), line(true, false, {{.batchId = "b1", .quantity = 3}}),
      line(false, false, {{.batchId = "b2", .quantity = 9}}), line(true, true, {{.batchId = "b2", .quantity = 9}})};
  Sale gone;
  gone.deleted = true;
  gone.lines = {line(true, false, {{.batchId = "b1", .quantity = 100}})};
  const auto map = service().buildBatchConsumptionMap({live, gone});
  EXPECT_EQ(map.value("b1"), 5);
  EXPECT_FALSE(map.contains("b2"));
}

// The order of the calls matters, as all work on one list. Deleting by product marks the live Ink
// batches whatever their source or purchase, and does not report bareInkDeleted again.
TEST(DeleteBatches, byProductAndByPurchase) {
  FixedClock clock;
  QList<StockBatch> batches = purchaseP1();
  StockBatch manual = stockBatch("manualInk", " ink ", 2, 1, 1);
  manual.sourceType = StockSourceType::manualAdd;
  batches.append(manual);

  EXPECT_EQ(idsOf(service().deleteBatchesForProduct(batches, "INK")),
            (QStringList{"own", "bareInk", "otherPurchase", "manualInk"}));
  EXPECT_EQ(batches[0].deletedAt, clock.at());
  EXPECT_EQ(batches[0].updatedAt, clock.at());
  // A blank product name must delete nothing, though Glue batches are still live at this point.
  EXPECT_TRUE(service().deleteBatchesForProduct(batches, " ").isEmpty());

  // Only the Glue batches of P1 are reported, since its Ink batches were marked above. Run first,
  // this call would have returned own and bareInk as well.
  EXPECT_EQ(idsOf(service().deleteBatchesForPurchase(batches, " P1 ")), (QStringList{"bareGlue", "otherRow"}));
}

}  // namespace
