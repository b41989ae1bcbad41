// The held journal keeps the ids its reversals take back beside its entries; entries dropped again
// (a write whose commit failed) take the ids they named with them.

#include "state/stock_journal.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct JournalCase {
  const char* name;
  // Each entry as "id" or "id>reversed id".
  QStringList entries;
  qsizetype kept;
  QStringList reversed;
};

class HeldReversals : public ::testing::TestWithParam<JournalCase> {};

TEST_P(HeldReversals, FollowTheEntriesKept) {
  const JournalCase& c = GetParam();
  StockJournal journal;
  for (const QString& entry : c.entries) {
    StockMovement movement = StockMovement::create();
    movement.movementId = entry.section(u'>', 0, 0);
    movement.reversesMovementId = entry.section(u'>', 1, 1);
    movement.type = movement.reversesMovementId.isEmpty() ? StockMovementType::stockOut : StockMovementType::reversal;
    journal.append(movement);
  }
  journal.truncate(c.kept);

  QStringList reversed;
  for (const StockJournal::Reversal& reversal : journal.reversals()) {
    ASSERT_LT(reversal.entry, journal.size());
    EXPECT_EQ(journal.at(reversal.entry).type, StockMovementType::reversal);
    reversed << reversal.reversesMovementId;
  }
  EXPECT_EQ(reversed, c.reversed);
  EXPECT_EQ(journal.size(), std::min(c.kept, qsizetype(c.entries.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldReversals,
    ::testing::Values(JournalCase{"allKept", {"m1", "r1>m1", "m2"}, 3, {"m1"}},
                      JournalCase{"keptBeyondTheEnd", {"m1", "r1>m1"}, 9, {"m1"}},
                      JournalCase{"lastReversalDropped", {"m1", "r1>m1"}, 1, {}},
                      JournalCase{"earlierReversalKept", {"m1", "r1>m1", "m2", "r2>m2"}, 3, {"m1"}},
                      JournalCase{"dropToTheFirstReversal", {"m1", "m2", "r2>m2", "r1>m1"}, 2, {}},
                      JournalCase{"noneHeld", {"m1", "m2"}, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
