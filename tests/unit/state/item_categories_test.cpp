// The live items' categories a sale row offers follow every change of the items made through the
// state's operations (an item made, its category edited or blanked, an item deleted, a purchase),
// always equal to reading every item afresh; a sale, which moves only the stock of its items,
// leaves the list as it was: not made again, and the items' index not made again either.

#include "unit/state/manual_item_fixture.h"

#include "state/app_state.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

const QString kCottonName = QStringLiteral("Cotton");
const QString kSilkName = QStringLiteral("Silk");

QStringList categoriesAfresh(const QList<Item>& items) {
  QSet<QString> distinct;
  for (const Item& item : items)
    if (!item.deleted && !item.category.trimmed().isEmpty()) distinct.insert(item.category);
  QStringList sorted(distinct.cbegin(), distinct.cend());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

class ItemCategoriesTest : public ManualItemTest {
protected:
  // Read through const access, as the screens do: a non-const read copies the list away from its
  // index, and the categories would be read again.
  const Item& held(const QString& name) const {
    const QList<Item>& items = std::as_const(*state).items;
    return *std::find_if(items.cbegin(), items.cend(), [&](const Item& item) { return item.name == name; });
  }
  void recategorise(const QString& name, const QString& category) {
    Item edited = held(name);
    edited.category = category;
    runTask(state->manualItems.updateManualItem(edited));
  }
};

TEST_F(ItemCategoriesTest, FollowTheItemsChangesAndASaleLeavesThem) {
  createItem(kCottonName, 20);
  createItem(kSilkName, 20);
  SuggestionMemos& memos = state->suggestionMemos;
  ASSERT_EQ(memos.itemCategories(), QStringList{QStringLiteral("General")});
  const QList<std::pair<const char*, std::function<void()>>> steps{
      {"a category edited", [&] { recategorise(kSilkName, QStringLiteral("Yarn")); }},
      {"a category blanked", [&] { recategorise(kCottonName, QStringLiteral("  ")); }},
      {"an item made", [&] { createItem(QStringLiteral("Wool"), 5); }},
      {"an item deleted", [&] { runTask(state->manualItems.deleteItem(held(kSilkName).itemId)); }},
      {"a purchase", [&] {
         buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"),
                        {row(QStringLiteral("l1"), QStringLiteral("Rice"), 5)}));
       }},
  };
  for (const auto& [what, step] : steps) {
    step();
    EXPECT_EQ(memos.itemCategories(), categoriesAfresh(std::as_const(*state).items)) << what;
  }

  const QStringList before = memos.itemCategories();
  const std::uint64_t epoch = state->heldIndexes.items.epoch();
  sellLines(QStringLiteral("s1"), {line(QStringLiteral("Wool"), 2)});
  const QStringList& after = memos.itemCategories();
  EXPECT_EQ(after, categoriesAfresh(std::as_const(*state).items));
  EXPECT_EQ(after.constData(), before.constData());
  EXPECT_EQ(state->heldIndexes.items.epoch(), epoch);
  EXPECT_EQ(held(QStringLiteral("Wool")).quantity, 3);  // the sale did take its stock
}

}  // namespace
