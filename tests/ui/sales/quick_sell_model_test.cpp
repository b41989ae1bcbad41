// The quick-sell grid's rows are places in the held items and a tile is taken when first shown:
// after each change of the held items and the rows taken again, every row shows what a grid
// opened afresh shows (no shown tile keeps an item as it was, or stands for another item), and
// only a change of the places or of the item behind a shown row starts the rows afresh.

#include "ui/sales/quick_sell_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

using QuickSellRules::Tile;

Item heldItem(const QString& name, double quantity) {
  Item item = Item::create(QStringLiteral("Bag"), name, 100, quantity);
  item.itemId = QStringLiteral("item-") + name;
  return item;
}

QList<qsizetype> heldPlaces(const QList<Item>& items) {
  QList<qsizetype> order;
  for (qsizetype place = 0; place < items.size(); ++place) order << place;
  return QuickSellRules::gridPlaces(items, QString(), order);
}

TEST(QuickSellModel, EveryRowShowsTheHeldItemsAsTheyAreOnceTheRowsAreTakenAgain) {
  QList<Item> held{heldItem(QStringLiteral("Rice"), 5), heldItem(QStringLiteral("Salt"), 2),
                   heldItem(QStringLiteral("Sugar"), 9), heldItem(QStringLiteral("Tea"), 4)};
  QuickSellModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setItems(held, heldPlaces(held));
  struct Step {
    const char* what;
    std::function<void()> change;
    bool rowsAfresh;
  };
  const QList<Step> steps{
      {"an item not shown yet changes", [&] { held[3].category = QStringLiteral("Box"); }, false},
      {"a shown item's stock moves", [&] { held[0].quantity = 4; }, false},
      {"a shown item renamed and repriced",
       [&] {
         held[1].name = QStringLiteral("Sea Salt");
         held[1].price = 120;
       },
       false},
      {"the held list replaced: other items at the shown places",
       [&] { held = {held[2], held[0], held[1], held[3]}; }, true},
      {"an item deleted", [&] { held[1].deleted = true; }, true},
      {"an item added", [&] { held.append(heldItem(QStringLiteral("Ghee"), 1)); }, true},
  };
  for (const Step& step : steps) {
    // The first two rows are on screen: their tiles are taken.
    model.tileAt(0);
    model.tileAt(1);
    step.change();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setItems(held, heldPlaces(held));
    EXPECT_EQ(resets.size() > 0, step.rowsAfresh) << step.what;
    const QList<qsizetype> places = heldPlaces(held);
    ASSERT_EQ(model.rowCount(), places.size()) << step.what;
    for (int row = 0; row < model.rowCount(); ++row) {
      ASSERT_NE(model.tileAt(row), nullptr) << step.what;
      EXPECT_EQ(*model.tileAt(row), Tile::of(held[places[row]])) << step.what << " row " << row;
      EXPECT_EQ(model.rowOf(held[places[row]].itemId), row) << step.what;
    }
  }
}

}  // namespace
