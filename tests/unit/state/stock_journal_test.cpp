// The held journal keeps the ids its reversals take back beside its entries; entries dropped again
// (a write whose commit failed) take the ids they named with them. Each entry reads back the source
// and the batch it names, which the journal holds once for all the entries naming them.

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

// Ids in each form an id is held in (a uuid, a short text, a long one, none), many entries naming
// each, enough of them that the journal's table of ids grows several times on the way.
TEST(HeldJournal, EntriesReadBackTheSourceAndBatchTheyName) {
  const auto sourceOf = [](int i) -> QString {
    switch (i % 4) {
      case 0:
        return QStringLiteral("5f0c2a8e-3b7d-4c1e-9a64-%1").arg(i % 97, 12, 10, QLatin1Char('0'));
      case 1:
        return QStringLiteral("sale-%1").arg(i % 89);
      case 2:
        return QStringLiteral("purchase-with-a-long-id-%1|row-%2").arg(i % 83).arg(i % 3);
      default:
        return QString();
    }
  };
  const auto batchOf = [](int i) { return i % 5 == 0 ? QString() : QStringLiteral("batch-%1").arg(i % 211); };
  StockJournal journal;
  constexpr int kEntries = 3000;
  for (int i = 0; i < kEntries; ++i) {
    StockMovement movement = StockMovement::create();
    movement.sourceId = sourceOf(i);
    movement.relatedBatchId = batchOf(i);
    movement.quantity = i;
    journal.append(movement);
  }
  ASSERT_EQ(journal.size(), kEntries);
  for (int i = 0; i < kEntries; ++i) {
    SCOPED_TRACE(i);
    const StockJournal::Entry& entry = journal.at(i);
    EXPECT_EQ(journal.sourceId(entry).toString(), sourceOf(i));
    EXPECT_EQ(journal.relatedBatchId(entry).toString(), batchOf(i));
    EXPECT_EQ(entry.quantity, i);
  }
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
