/*
 * Checks the home page's size and title rules on both sides of each bound, and the cache that
 * keeps a module's page factory after its first opening. The layout rules are plain functions of
 * their arguments, so they need no window. The cache tests use routes registered on the spot, and
 * their order matters: a key is visited, its factory fetched, the route replaced and the cache
 * cleared.
 */
#include "ui/shell/home_layout_rules.h"
#include "ui/kit/module_routes.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(HomeLayoutRules, QuickActionColumnsChangeAtEachBound) {
  const struct {
    double width;
    int columns;
  } cases[] = {{0, 2}, {499, 2}, {500, 3}, {799, 3}, {800, 4}, {1099, 4}, {1100, 5}, {2560, 5}};
  for (const auto& c : cases) EXPECT_EQ(HomeLayoutRules::quickActionColumns(c.width), c.columns) << c.width;
}

TEST(HomeLayoutRules, OnlyTheProductNameIsShortenedAndOnlyBelow600) {
  EXPECT_EQ(HomeLayoutRules::titleAppName(" MEROVANE ", 599), "Mero");
  EXPECT_EQ(HomeLayoutRules::titleAppName(" MEROVANE ", 600), " MEROVANE ");
  EXPECT_EQ(HomeLayoutRules::titleAppName("Merovane Traders", 300), "Merovane Traders");
  EXPECT_EQ(HomeLayoutRules::titleAppName("Ali Cloth House", 599), "Ali Cloth House");
}

TEST(HomeLayoutRules, LoginCardAndBannerBounds) {
  EXPECT_FALSE(HomeLayoutRules::wideLoginCard(700));
  EXPECT_TRUE(HomeLayoutRules::wideLoginCard(701));
  EXPECT_TRUE(HomeLayoutRules::compactBanner(1280, 700));
  EXPECT_FALSE(HomeLayoutRules::compactBanner(1280, 701));
  EXPECT_TRUE(HomeLayoutRules::compactBanner(600, 1200));
}

TEST(ModulePageCache, KeepsTheFirstPageOfAKeyUntilCleared) {
  ModuleRoutes routes;
  int made = 0;
  routes.add("sale", [&made] {
    ++made;
    return new QWidget;
  });
  ModulePageCache cache;
  // visit() answers true only for the first visit since the last clear.
  EXPECT_TRUE(cache.visit("sale"));
  EXPECT_FALSE(cache.visit("sale"));
  cache.pageFor("sale", routes);
  // A later registration does not replace the page a key was first opened with.
  routes.add("sale", [] { return nullptr; });
  // The cached factory still makes the widget, so the count reaches 1; the unique_ptr owns it
  // because it has no parent.
  std::unique_ptr<QWidget> page(cache.pageFor("sale", routes)());
  EXPECT_NE(page, nullptr);
  EXPECT_EQ(made, 1);

  cache.clear();
  EXPECT_FALSE(cache.visited("sale"));
  EXPECT_TRUE(cache.visit("sale"));
  // After the clear the factory is fetched anew, so the later registration applies and gives null.
  EXPECT_EQ(cache.pageFor("sale", routes)(), nullptr);
}

TEST(ModuleRoutes, FirstLoadTitles) {
  EXPECT_EQ(ModuleRoutes::firstLoadTitle("sale"), "Sale");
  EXPECT_EQ(ModuleRoutes::firstLoadTitle("expense"), "Expenses");
  EXPECT_EQ(ModuleRoutes::firstLoadTitle("items"), "Items");
  EXPECT_EQ(ModuleRoutes::firstLoadTitle("nothing"), "");
}

}  // namespace
