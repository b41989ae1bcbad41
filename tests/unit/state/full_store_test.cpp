// A store full for everything else still lets the owner delete: a sale is deleted (its stock given
// back) where a new item is refused for want of room, and the state offers the
// notice that tells the owner what to do.

#include "unit/state/manual_item_fixture.h"

namespace {

TEST_F(ManualItemTest, ASaleIsDeletedWhenTheStoreIsFullForEverythingElse) {
  createItem(QStringLiteral("Tea"), 50);
  sellLines(QStringLiteral("S1"), {line(QStringLiteral("Tea"), 2)});
  sellLines(QStringLiteral("S2"), {line(QStringLiteral("Tea"), 3)});
  EXPECT_FALSE(state->storageRoomNotice());

  // A limit a little above what is stored, with a reserve for deletes; items fill the rest.
  SqliteDatabase& database = store().database();
  constexpr std::int64_t kReserve = 64 * 1024;
  const std::int64_t fileBytes = database.queryInt("PRAGMA page_count") * database.queryInt("PRAGMA page_size");
  database.setSizeLimit(fileBytes + 96 * 1024 + kReserve, kReserve);
  int made = 0;
  // Makes items until one is refused; answers how many were made.
  auto fill = [&] {
    QString refusal;
    int count = 0;
    for (; count < 5000; ++count) {
      refusal = refusedMessage(state->manualItems.createManualItem(
          Item::create(QStringLiteral("General"), QStringLiteral("Filler %1").arg(made++), 1, 1)));
      if (!refusal.isEmpty()) break;
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("reached its size limit"))) << refusal.toStdString();
    return count;
  };
  const int fillers = fill();
  ASSERT_GT(fillers, 20);

  EXPECT_EQ(refusedMessage(state->saleOperations.deleteSale(QStringLiteral("S1"))), QString());
  EXPECT_TRUE(store().getByKey<Sale>(QStringLiteral("S1"))->deleted);
  EXPECT_TRUE(heldSale(QStringLiteral("S1"))->deleted);
  EXPECT_FALSE(store().getByKey<Sale>(QStringLiteral("S2"))->deleted);
  // The reserve, two thirds of the room the fillers took, is for deletes only: what the delete
  // left in partly filled pages takes a few more at most.
  EXPECT_LT(fill(), fillers / 4);
  const std::optional<QString> notice = state->storageRoomNotice();
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->contains(QStringLiteral("deleting still works"))) << notice->toStdString();
}

}  // namespace
