#include "records/sale_line.h"

#include <gtest/gtest.h>

#include <utility>

// A sale line's allocations are held in a block of their own rather than in a Qt list: every way
// a line is copied, moved, assigned over another line, grown or emptied must keep exactly the
// allocations it should, and (under the sanitizer build) neither leak nor free a block twice.
namespace {

// `count` allocations, each told apart by its ids and numbers; a uuid id and a long one, kept in
// place and held apart by CompactId, both appear.
QList<StockBatchAllocation> allocationsOf(int count, const QString& tag) {
  QList<StockBatchAllocation> list;
  for (int i = 0; i < count; ++i)
    list.append({.movementId = i % 2 ? QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")
                                     : QStringLiteral("a movement id longer than twenty-two ") + tag,
                 .batchId = tag + QString::number(i),
                 .quantity = 1.5 + i,
                 .costPrice = 30.25 * (i + 1)});
  return list;
}

void expectHolds(const SaleLineAllocations& held, const QList<StockBatchAllocation>& expected) {
  ASSERT_EQ(held.size(), expected.size());
  EXPECT_EQ(held.isEmpty(), expected.isEmpty());
  EXPECT_EQ(held.toList(), expected);
  qsizetype i = 0;
  for (const StockBatchAllocation& allocation : held) EXPECT_EQ(allocation, expected[i++]);
}

const int kCounts[] = {0, 1, 2, 3};

}  // namespace

TEST(SaleLineAllocations, copiesMovesAndAssignmentsKeepEachSidesOwnAllocations) {
  for (const int from : kCounts) {
    for (const int onto : kCounts) {
      SCOPED_TRACE(testing::Message() << from << " allocations onto " << onto);
      const QList<StockBatchAllocation> source = allocationsOf(from, QStringLiteral("s"));
      const QList<StockBatchAllocation> target = allocationsOf(onto, QStringLiteral("t"));

      SaleLineAllocations original(source);
      SaleLineAllocations copied(original);
      expectHolds(copied, source);

      SaleLineAllocations assigned(target);
      assigned = original;
      expectHolds(assigned, source);
      expectHolds(original, source);

      // A change to a copy leaves the original as it was.
      if (from > 0) {
        assigned[0].quantity = 99;
        EXPECT_EQ(original[0].quantity, source[0].quantity);
      }

      SaleLineAllocations moveAssigned(target);
      moveAssigned = std::move(copied);
      expectHolds(moveAssigned, source);
      EXPECT_TRUE(copied.isEmpty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty

      SaleLineAllocations moved(std::move(moveAssigned));
      expectHolds(moved, source);

      // Whole lines, as held sales copy and replace them.
      SaleLine line;
      line.stockBatchAllocations = target;
      SaleLine other;
      other.stockBatchAllocations = source;
      line = other;
      expectHolds(line.stockBatchAllocations, source);
      SaleLine taken = std::move(other);
      line = std::move(taken);
      expectHolds(line.stockBatchAllocations, source);

      auto& self = assigned;
      assigned = self;
      EXPECT_EQ(assigned.size(), source.size());
    }
  }
}

TEST(SaleLineAllocations, growAndEmptyAsAListDoes) {
  for (const int count : kCounts) {
    SCOPED_TRACE(count);
    const QList<StockBatchAllocation> expected = allocationsOf(count, QStringLiteral("g"));
    SaleLineAllocations grown;
    for (const StockBatchAllocation& allocation : expected) grown.append(allocation);
    expectHolds(grown, expected);

    SaleLineAllocations reserved;
    reserved.reserve(count);
    for (const StockBatchAllocation& allocation : expected) reserved.emplace_back() = allocation;
    expectHolds(reserved, expected);
    EXPECT_EQ(reserved, grown);

    QList<StockBatchAllocation> gathered = allocationsOf(1, QStringLiteral("before"));
    gathered += grown;
    EXPECT_EQ(gathered, allocationsOf(1, QStringLiteral("before")) + expected);

    grown.clear();
    expectHolds(grown, {});
    grown.append(allocationsOf(1, QStringLiteral("again")).first());
    expectHolds(grown, allocationsOf(1, QStringLiteral("again")));
  }
  EXPECT_EQ(SaleLineAllocations(allocationsOf(2, QStringLiteral("a"))),
            SaleLineAllocations(allocationsOf(2, QStringLiteral("a"))));
  EXPECT_FALSE(SaleLineAllocations(allocationsOf(2, QStringLiteral("a"))) ==
               SaleLineAllocations(allocationsOf(2, QStringLiteral("b"))));
  EXPECT_FALSE(SaleLineAllocations(allocationsOf(2, QStringLiteral("a"))) ==
               SaleLineAllocations(allocationsOf(1, QStringLiteral("a"))));
}
