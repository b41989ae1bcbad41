// The sale page's wholesale customer list on the large shop (5,000 customers, of whom the
// wholesale ones are listed, with their balances over the shop's 100,000 sales), as a user opens
// it: from making the page to its list painted, then one search keystroke ("c", the first letter
// of every name) painted. Beside it, in the same run and window, the bare least any list of these
// names must do: a QListView over a QStringListModel of the same names (through a
// QSortFilterProxyModel, as the page's list goes through its search filter), built and painted,
// then the same keystroke typed into a QLineEdit that filters it, painted.
//
// The balances are held by the state until the sales change; the main figures open the page with
// them held, as after the home page or an earlier visit. customer_list_after_sale_open_ms opens it
// just after a sale is saved, when the balances of the customers in view are taken again.
//
// Prints customer_list_customers (cards listed), customer_list_open_ms, customer_list_bare_ms,
// customer_list_open_ratio (open / bare), customer_list_search_ms, customer_list_bare_search_ms,
// customer_list_search_ratio, customer_list_after_sale_open_ms and its ratio against the bare open.

#include "app_services.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "page_bench/list_open.h"
#include "page_bench/shop_session.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/sales/sale_page.h"

#include <QLineEdit>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCustomerListRuns = 9;
const QString kKeystroke = QStringLiteral("c");

// A sale saved as the sale form saves one: a credit line of something the shop keeps no stock of.
void saveSale(AppState& state, const QString& customerId) {
  SaleLine line = SaleLine::create();
  line.itemName = QStringLiteral("Delivery");
  line.quantity = 1;
  line.rate = 10;
  line.isLoan = true;
  line.isSaved = true;
  line.nonInventory = true;
  line.dateTime = DateTime::now();
  Sale sale = Sale::create();
  sale.customerId = customerId;
  sale.receiptNo = state.saleOperations.nextSaleNumber();
  sale.lines = {line};
  runTask(state.saleOperations.addSale(std::move(sale)));
}

ListFigures openAndSearchCustomers(BenchWindow& w) {
  return openAndSearchList(
      w,
      [&w] {
        auto* page = new SalePage(w.pageServices(), w.navigator->pageParent());
        return ListPage{page, page->customerList()->view(), page->titleBar()->searchField()};
      },
      kKeystroke);
}

}  // namespace

int main(int argc, char** argv) {
  // The large shop's file, loaded by the application's start-up.
  ShopSession session(argc, argv);
  if (!session.opened()) return 1;
  AppServices& services = session.services();
  QStringList names;
  const QList<Customer> customers = services.state.customerOperations.getWholesaleCustomers();
  for (const Customer& customer : customers) names << customer.name;
  // The customer the sales between the openings are saved for.
  const QString firstCustomer = customers.first().customerId;

  BenchWindow window(services);
  // The first opening loads fonts, icons and styles once and takes the balances; the times are
  // of the later openings.
  openAndSearchCustomers(window);
  openAndSearchBareList(window, names, kKeystroke);

  std::vector<double> open, search, bareOpen, bareSearch, afterSale;
  for (int run = 0; run < kCustomerListRuns; ++run) {
    const ListFigures page = openAndSearchCustomers(window);
    open.push_back(page.openMs);
    search.push_back(page.searchMs);
    const ListFigures bare = openAndSearchBareList(window, names, kKeystroke);
    bareOpen.push_back(bare.openMs);
    bareSearch.push_back(bare.searchMs);
    saveSale(services.state, firstCustomer);
    afterSale.push_back(openAndSearchCustomers(window).openMs);
  }
  std::printf("customer_list_customers=%lld\n", static_cast<long long>(names.size()));
  std::printf("customer_list_open_ms=%.2f\ncustomer_list_bare_ms=%.2f\ncustomer_list_open_ratio=%.2f\n", median(open),
              median(bareOpen), median(open) / median(bareOpen));
  std::printf("customer_list_search_ms=%.2f\ncustomer_list_bare_search_ms=%.2f\ncustomer_list_search_ratio=%.2f\n",
              median(search), median(bareSearch), median(search) / median(bareSearch));
  std::printf("customer_list_after_sale_open_ms=%.2f\ncustomer_list_after_sale_open_ratio=%.2f\n", median(afterSale),
              median(afterSale) / median(bareOpen));
  return 0;
}
