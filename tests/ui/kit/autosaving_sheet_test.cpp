// The autosaving sheet both the purchase sheet and the expense sheet keep their rows in, run over
// both row kinds: what is news among stored copies, a removed row put back, the failure a save
// reports, and a save still queued when its sheet goes.

#include "ui/kit/autosaving_sheet.h"

#include "async/signal_awaiter.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "ui/expenses/expense_sheet.h"
#include "ui/purchases/purchase_sheet_page.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// A save that waits until the test lets it end, counts its runs and fails when told to.
struct GatedSaves {
  int started = 0;
  bool fail = false;
  // Each gate opens once. A save waits on whichever gate is in place when it starts, so every
  // round of saves needs a gate of its own.
  std::unique_ptr<OneShotEvent> gate = std::make_unique<OneShotEvent>();

  // The start is counted before the wait and `fail` is read after it, so a test may still set
  // `fail` while the save hangs. The throw happens inside the coroutine and reaches whoever awaits
  // it.
  Task<> save() {
    ++started;
    co_await gate->wait();
    if (fail) throw StateError(QStringLiteral("Purchase is locked"));
  }
  // Swaps in a fresh gate before firing the old one, so a save that starts because the first one
  // ended waits for the next release instead of passing through. The local `open` keeps the fired
  // event alive until its waiters have run. The repeated event rounds let a resumed coroutine post
  // further work and have that run too.
  void release() {
    std::unique_ptr<OneShotEvent> open = std::exchange(gate, std::make_unique<OneShotEvent>());
    open->fire();
    for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
  }
};

// For the tests that never look at saving: a sheet is built with a save function, and this one
// ends at once.
Task<> nothingToSave() { co_return; }

// Everything but `updatedAt` stays value-initialized, so two records from here differ in their
// time alone.
template <class Shape>
typename Shape::Record storedAt(qint64 microseconds) {
  typename Shape::Record record{};
  record.updatedAt = DateTime::fromMicrosecondsSinceEpoch(microseconds, true);
  return record;
}

// `Shape::key` and `Shape::expanded` are pointers to members, which lets one helper fill both row
// kinds. The row starts expanded so that a later collapse by `prepend` can be seen.
template <class Shape>
std::shared_ptr<typename Shape::Row> rowKeyed(const QString& key) {
  auto row = std::make_shared<typename Shape::Row>();
  (*row).*Shape::key = key;
  (*row).*Shape::expanded = true;
  return row;
}

template <class Shape>
class AutosavingSheetTest : public ::testing::Test {};

using RowKinds = ::testing::Types<PurchaseSheetShape, ExpenseSheetShape>;
// Each TYPED_TEST below is compiled and run once for each shape in `RowKinds`. A further shape
// would have to offer the `Record`, `Row`, `key` and `expanded` used here.
TYPED_TEST_SUITE(AutosavingSheetTest, RowKinds);

TYPED_TEST(AutosavingSheetTest, OnlyACopyStoredAfterTheOneSeenIsNews) {
  using Shape = TypeParam;
  // Counted in microseconds, so the cases one below and one above it fail if the comparison ever
  // rounds to milliseconds.
  constexpr qint64 kSeen = 1'700'000'000'000'000;
  struct Case {
    const char* name;
    bool seen;
    std::optional<qint64> stored;
    bool news;
  };
  const Case cases[] = {
      {"not in the store", true, std::nullopt, false},
      {"the copy seen", true, kSeen, false},
      {"an older copy", true, kSeen - 1, false},
      {"a microsecond later", true, kSeen + 1, true},
      {"a sheet never stored sees no news", false, kSeen + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sheet for each case, so that no copy seen in an earlier case counts in the next.
    AutosavingSheet<Shape> sheet([] { return nothingToSave(); });
    // Both branches hand over the same record; only the call differs. With a stored copy at `kSeen
    // + 1`, `seen` makes it news and `startAfresh` does not.
    if (c.seen) sheet.seen(storedAt<Shape>(kSeen));
    else sheet.startAfresh(storedAt<Shape>(kSeen));
    // Kept in a local because `isNews` takes a pointer: the record has to live through the call,
    // and an empty optional becomes the null pointer for "not in the store".
    const std::optional<typename Shape::Record> stored =
        c.stored ? std::optional(storedAt<Shape>(*c.stored)) : std::nullopt;
    EXPECT_EQ(sheet.isNews(stored ? &*stored : nullptr), c.news);
  }
  // The same instant written in local form is the copy seen, not news.
  AutosavingSheet<Shape> sheet([] { return nothingToSave(); });
  sheet.seen(storedAt<Shape>(kSeen));
  typename Shape::Record local = storedAt<Shape>(kSeen);
  // Changes how the time is written, not the instant, so a comparison by clock fields would fail
  // here.
  local.updatedAt = local.updatedAt.toLocal();
  EXPECT_FALSE(sheet.isNews(&local));
}

TYPED_TEST(AutosavingSheetTest, ANewRowGoesOnTopAndARemovedOneComesBackWhereItStood) {
  using Shape = TypeParam;
  AutosavingSheet<Shape> sheet([] { return nothingToSave(); });
  sheet.rows() = {rowKeyed<Shape>(QStringLiteral("a")), rowKeyed<Shape>(QStringLiteral("b")),
                  rowKeyed<Shape>(QStringLiteral("c"))};
  sheet.prepend(rowKeyed<Shape>(QStringLiteral("new")));
  ASSERT_EQ(sheet.indexOf(QStringLiteral("new")), 0);
  for (qsizetype at = 1; at < sheet.rows().size(); ++at)
    EXPECT_FALSE((*sheet.rows()[at]).*Shape::expanded) << "only the new row is open";

  // The rows are now new, a, b, c, so `at` is 3. It is read before `takeAt` because the row can no
  // longer be looked up afterwards.
  const qsizetype at = sheet.indexOf(QStringLiteral("c"));
  sheet.hold({.row = sheet.rows().takeAt(at), .index = at});
  EXPECT_EQ(sheet.row(QStringLiteral("c")), nullptr);
  // Rows went meanwhile: the held row goes back last, not past the end.
  sheet.rows().removeFirst();
  sheet.rows().removeFirst();
  // Taking the held row also empties the hold. One row (b) is left by now, so index 3 is out of
  // range and `putBack` has to place c at 1.
  std::optional<typename AutosavingSheet<Shape>::Held> held = sheet.takeHeld();
  ASSERT_TRUE(held);
  EXPECT_FALSE(sheet.holdsRemoved());
  sheet.putBack(held->row, held->index);
  EXPECT_EQ(sheet.indexOf(QStringLiteral("c")), sheet.rows().size() - 1);
}

TYPED_TEST(AutosavingSheetTest, AFailedSaveComesBackAsTheUsersTextAndASuccessClearsIt) {
  using Shape = TypeParam;
  GatedSaves saves;
  AutosavingSheet<Shape> sheet([&saves] { return saves.save(); });
  // Two levels: the outer optional is empty until the save has ended, the inner one is empty on
  // success and carries the message on failure.
  std::optional<std::optional<QString>> outcome;
  const auto ask = [&sheet, &outcome] {
    outcome.reset();
    // The lambda captures nothing and gets pointers as arguments: arguments are copied into the
    // coroutine frame, while captures would die with the temporary lambda at the end of this
    // statement, before the save resumes.
    spawn([](AutosavingSheet<Shape>* on, std::optional<std::optional<QString>>* into) -> Task<> {
      *into = co_await on->save();
    }(&sheet, &outcome));
  };
  saves.fail = true;
  ask();
  saves.release();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, std::optional(QStringLiteral("Purchase is locked"))) << "the message alone, never thrown";
  EXPECT_TRUE(sheet.lastSaveFailed());

  // The same sheet saves again, so the failure flag has to be cleared by the success and not by a
  // new object.
  saves.fail = false;
  ask();
  saves.release();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, std::nullopt);
  EXPECT_FALSE(sheet.lastSaveFailed());
}

TYPED_TEST(AutosavingSheetTest, ASaveStillQueuedWhenTheSheetGoesIsDropped) {
  using Shape = TypeParam;
  GatedSaves saves;
  // Held by pointer so that the test can destroy the sheet in the middle of a save. `saves` is
  // declared first and outlives it, since the running save still uses it.
  auto sheet = std::make_unique<AutosavingSheet<Shape>>([&saves] { return saves.save(); });
  spawn([](AutosavingSheet<Shape>* on) -> Task<> { co_await on->save(); }(sheet.get()));
  QCoreApplication::processEvents();
  ASSERT_TRUE(sheet->isSaving());
  // Typed during the save: one more save is queued behind it.
  spawn([](AutosavingSheet<Shape>* on) -> Task<> { co_await on->save(); }(sheet.get()));
  QCoreApplication::processEvents();
  // At this point one save hangs at the gate and the second has not started, so `started` is still
  // 1.
  sheet.reset();
  // The first release ends the running save. Had the queued one started after it, it would be
  // waiting at the fresh gate, counted as 2, and the second release would let it finish.
  saves.release();
  saves.release();
  EXPECT_EQ(saves.started, 1) << "the owner of a sheet that went is never asked to save";
}

}  // namespace
