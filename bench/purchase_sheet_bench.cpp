// The purchase sheet on the large shop, as a user meets it: the party with the most purchase rows
// (the shop's busiest supplier, whose latest purchase holds over 2,000 rows) opened on the purchase
// the party list picks, from pushing the page to its list of rows painted, against a bare
// QListView of the same rows' one-line summaries built and painted in the same window.
//
// Prints purchase_sheet_rows (the rows of the opened purchase), purchase_sheet_open_ms,
// purchase_sheet_bare_ms, purchase_sheet_open_ratio and purchase_sheet_widgets.

#include "app_services.h"
#include "base/number_text.h"
#include "large_shop/large_shop.h"
#include "page_bench/page_bench.h"
#include "ui/kit/navigator.h"
#include "page_bench/shop_session.h"
#include "state/app_state.h"
#include "ui/kit/editor_card_list.h"
#include "ui/purchases/party_page_rules.h"
#include "ui/purchases/purchase_sheet_page.h"


#include <cstdio>
#include <vector>

namespace {

constexpr int kSheetRuns = 5;

// Push to the rows painted; the widgets alive under the page in `widgets`.
double openSheetMs(BenchWindow& w, const Purchase& seed, int* widgets) {
  return pushUntilPaintedMs(
      w,
      [&w, &seed] {
        auto* page = new PurchaseSheetPage(w.pageServices(), seed, w.navigator->pageParent());
        return std::pair<QWidget*, QWidget*>(page, page->list()->viewport());
      },
      widgets);
}

}  // namespace

int main(int argc, char** argv) {
  ShopSession session(argc, argv);
  if (!session.opened()) return 1;
  AppServices& services = session.services();
  AppState& state = services.state;

  // The party whose sheet opens with the most rows, on the purchase the party list picks.
  std::optional<Purchase> seed;
  for (const Party& party : std::as_const(state.parties)) {
    if (party.deleted) continue;
    const std::optional<Purchase> latest = PartyPageRules::latestPurchaseOf(state.purchases, party.partyId);
    if (latest && (!seed || latest->lines.size() > seed->lines.size())) seed = latest;
  }
  if (!seed) {
    std::fprintf(stderr, "the shop has no purchase\n");
    return 1;
  }
  QStringList summaries;
  for (const PurchaseLine& line : seed->lines)
    if (!line.deleted)
      summaries << line.product + QStringLiteral("  ") + line.category + QStringLiteral("  ") +
                       numberTextFixed2(line.total());

  BenchWindow window(services);
  int widgets = 0;
  openSheetMs(window, *seed, &widgets);  // fonts, icons and styles load once
  bareListOpenMs(window, summaries);
  std::vector<double> open, bare;
  for (int run = 0; run < kSheetRuns; ++run) {
    open.push_back(openSheetMs(window, *seed, &widgets));
    bare.push_back(bareListOpenMs(window, summaries));
  }
  std::printf("purchase_sheet_rows=%lld\n", static_cast<long long>(summaries.size()));
  std::printf("purchase_sheet_open_ms=%.2f\npurchase_sheet_bare_ms=%.2f\npurchase_sheet_open_ratio=%.2f\n"
              "purchase_sheet_widgets=%d\n",
              median(open), median(bare), median(open) / median(bare), widgets);
  return 0;
}
