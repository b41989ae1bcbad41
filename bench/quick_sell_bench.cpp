// The quick-sell grid of a retail sale form on the large shop (10,000 items, ordered by their last
// sale over the shop's 100,000 sales of five lines each), as a user opens it: from making the grid
// to its tiles painted, then one search keystroke ("c") painted. Beside it, in the same run and
// window, the bare least any list of these names must do: a QListView over a QStringListModel of
// the same names (through a QSortFilterProxyModel), built and painted, then the same keystroke
// typed into a QLineEdit that filters it, painted.
//
// Prints quick_sell_items, quick_sell_open_ms, quick_sell_bare_ms, quick_sell_open_ratio
// (open / bare), quick_sell_search_ms, quick_sell_bare_search_ms and quick_sell_search_ratio.

#include "app_services.h"
#include "large_shop/large_shop.h"
#include "page_bench/list_open.h"
#include "page_bench/shop_session.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/sales/quick_sell_panel.h"

#include <QLineEdit>
#include <QListView>

#include <cstdio>
#include <vector>

namespace {

constexpr int kQuickSellRuns = 9;
const QString kQuickSellKeystroke = QStringLiteral("c");

ListFigures openAndSearchGrid(BenchWindow& w) {
  return openAndSearchList(
      w,
      [&w] {
        auto* panel =
            new QuickSellPanel(w.pageServices(), {.scope = QStringLiteral("RETAIL"), .name = QStringLiteral("Retail")},
                               w.navigator->pageParent());
        return ListPage{panel, panel->grid(), panel->searchField()};
      },
      kQuickSellKeystroke);
}

}  // namespace

int main(int argc, char** argv) {
  // The large shop's file, loaded by the application's start-up.
  ShopSession session(argc, argv);
  if (!session.opened()) return 1;
  AppServices& services = session.services();
  QStringList names;
  for (const Item& item : std::as_const(services.state.items))
    if (!item.deleted) names << item.name;

  BenchWindow window(services);
  // The first opening loads fonts, icons and styles once; the times are of the later openings.
  openAndSearchGrid(window);
  openAndSearchBareList(window, names, kQuickSellKeystroke);

  std::vector<double> open, search, bareOpen, bareSearch;
  for (int run = 0; run < kQuickSellRuns; ++run) {
    const ListFigures grid = openAndSearchGrid(window);
    open.push_back(grid.openMs);
    search.push_back(grid.searchMs);
    const ListFigures bare = openAndSearchBareList(window, names, kQuickSellKeystroke);
    bareOpen.push_back(bare.openMs);
    bareSearch.push_back(bare.searchMs);
  }
  std::printf("quick_sell_items=%lld\n", static_cast<long long>(names.size()));
  std::printf("quick_sell_open_ms=%.2f\nquick_sell_bare_ms=%.2f\nquick_sell_open_ratio=%.2f\n", median(open),
              median(bareOpen), median(open) / median(bareOpen));
  std::printf("quick_sell_search_ms=%.2f\nquick_sell_bare_search_ms=%.2f\nquick_sell_search_ratio=%.2f\n",
              median(search), median(bareSearch), median(search) / median(bareSearch));
  return 0;
}
