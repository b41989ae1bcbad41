// The purchase module's party list on the large shop (2,000 parties, with their balances over the
// shop's 20,000 purchases), as a user opens it: from making the page to its list painted, then one
// search keystroke ("p") painted; beside it, in the same run and window, the bare list of the same
// names (page_bench/list_open.h). The balances are held by the state until the parties or the
// purchases change; the figures open the page with them held, as after an earlier visit.
//
// Prints party_list_parties (cards listed), party_list_open_ms, party_list_bare_ms,
// party_list_open_ratio (open / bare), party_list_search_ms, party_list_bare_search_ms and
// party_list_search_ratio.

#include "app_services.h"
#include "large_shop/large_shop.h"
#include "page_bench/list_open.h"
#include "page_bench/shop_session.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/purchases/party_list_page.h"

#include <QLineEdit>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPartyListRuns = 5;
const QString kPartyKeystroke = QStringLiteral("p");

ListFigures openAndSearchParties(BenchWindow& w) {
  return openAndSearchList(
      w,
      [&w] {
        auto* page = new PartyListPage(w.pageServices(), w.navigator->pageParent());
        return ListPage{page, page->partyList()->view(), page->titleBar()->searchField()};
      },
      kPartyKeystroke);
}

}  // namespace

int main(int argc, char** argv) {
  // The large shop's file, loaded by the application's start-up.
  ShopSession session(argc, argv);
  if (!session.opened()) return 1;
  AppServices& services = session.services();
  QStringList names;
  for (const Party& party : services.state.partyOperations.getParties()) names << party.name;

  BenchWindow window(services);
  // The first opening loads fonts, icons and styles once and takes the balances; the times are
  // of the later openings.
  openAndSearchParties(window);
  openAndSearchBareList(window, names, kPartyKeystroke);

  std::vector<double> open, search, bareOpen, bareSearch;
  for (int run = 0; run < kPartyListRuns; ++run) {
    const ListFigures page = openAndSearchParties(window);
    open.push_back(page.openMs);
    search.push_back(page.searchMs);
    const ListFigures bare = openAndSearchBareList(window, names, kPartyKeystroke);
    bareOpen.push_back(bare.openMs);
    bareSearch.push_back(bare.searchMs);
  }
  std::printf("party_list_parties=%lld\n", static_cast<long long>(names.size()));
  std::printf("party_list_open_ms=%.2f\nparty_list_bare_ms=%.2f\nparty_list_open_ratio=%.2f\n", median(open),
              median(bareOpen), median(open) / median(bareOpen));
  std::printf("party_list_search_ms=%.2f\nparty_list_bare_search_ms=%.2f\nparty_list_search_ratio=%.2f\n",
              median(search), median(bareSearch), median(search) / median(bareSearch));
  return 0;
}
