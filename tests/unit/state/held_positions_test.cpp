#include "state/held_positions.h"

#include <QList>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>

// An index key's positions are one word: the position itself, a block of several, or none. Each
// change must keep exactly the positions a plain list would, and (under the sanitizer build) every
// copy, move and assignment between the three forms neither leaks a block nor frees one twice.
namespace {

QList<qsizetype> listOf(const HeldPositions& positions) { return {positions.begin(), positions.end()}; }

HeldPositions heldOf(const QList<qsizetype>& list) {
  HeldPositions held;
  for (const qsizetype position : list) held.append(position);
  return held;
}

const QList<QList<qsizetype>> kForms{{}, {0}, {7}, {3, 9}, {1, 2, 4, 8, 16}};

}  // namespace

TEST(HeldPositions, changesKeepThePositionsAListWould) {
  struct Step {
    enum { insert, remove } kind;
    qsizetype index;  // for insert
    qsizetype position;
  };
  const QList<QList<Step>> scripts{
      {{Step::insert, 0, 5}, {Step::insert, 0, 2}, {Step::insert, 2, 9}, {Step::insert, 1, 3}},
      {{Step::insert, 0, 5}, {Step::remove, 0, 5}, {Step::insert, 0, 6}},
      {{Step::insert, 0, 1}, {Step::insert, 1, 2}, {Step::remove, 0, 1}, {Step::remove, 0, 2}, {Step::insert, 0, 0}},
      {{Step::insert, 0, 4}, {Step::remove, 0, 8}, {Step::insert, 1, 4}, {Step::remove, 0, 4}},
      {{Step::insert, 0, 1}, {Step::insert, 1, 2}, {Step::insert, 2, 3}, {Step::remove, 0, 2}, {Step::insert, 1, 2}},
  };
  for (qsizetype s = 0; s < scripts.size(); ++s) {
    HeldPositions held;
    QList<qsizetype> model;
    for (const Step& step : scripts[s]) {
      if (step.kind == Step::insert) {
        held.insert(step.index, step.position);
        model.insert(step.index, step.position);
      } else {
        held.removeOne(step.position);
        model.removeOne(step.position);
      }
      ASSERT_EQ(listOf(held), model) << "script " << s;
      EXPECT_EQ(held.size(), model.size());
      EXPECT_EQ(held.isEmpty(), model.isEmpty());
      if (!model.isEmpty()) {
        EXPECT_EQ(held.first(), model.first());
      }
    }
  }

  // Made with a count, then written through its iterators.
  for (const qsizetype count : {0, 1, 2, 6}) {
    HeldPositions every(count);
    std::iota(every.begin(), every.end(), qsizetype(0));
    QList<qsizetype> expected(count);
    std::iota(expected.begin(), expected.end(), qsizetype(0));
    EXPECT_EQ(listOf(every), expected) << count;
  }
}

TEST(HeldPositions, copiesMovesAndAssignmentsBetweenEveryForm) {
  for (const QList<qsizetype>& from : kForms) {
    for (const QList<qsizetype>& onto : kForms) {
      SCOPED_TRACE(testing::Message() << from.size() << " positions onto " << onto.size());
      const HeldPositions source = heldOf(from);

      HeldPositions copied(source);
      EXPECT_EQ(listOf(copied), from);
      HeldPositions assigned = heldOf(onto);
      assigned = source;
      EXPECT_EQ(listOf(assigned), from);
      EXPECT_EQ(assigned, source);
      // A change to the copy leaves the source as it was.
      assigned.append(99);
      EXPECT_EQ(listOf(source), from);

      HeldPositions moveAssigned = heldOf(onto);
      moveAssigned = std::move(copied);
      EXPECT_EQ(listOf(moveAssigned), from);
      EXPECT_TRUE(copied.isEmpty());  // NOLINT(bugprone-use-after-move): a moved-from one holds none
      HeldPositions moved(std::move(moveAssigned));
      EXPECT_EQ(listOf(moved), from);

      auto& self = moved;
      moved = self;
      EXPECT_EQ(listOf(moved), from);
    }
  }
}
