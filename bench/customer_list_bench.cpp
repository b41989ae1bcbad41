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
// just after a change of the sales, when every balance is taken again.
//
// Prints customer_list_customers (cards listed), customer_list_open_ms, customer_list_bare_ms,
// customer_list_open_ratio (open / bare), customer_list_search_ms, customer_list_bare_search_ms,
// customer_list_search_ratio, customer_list_after_sale_open_ms and its ratio against the bare open.

#include "app_services.h"
#include "async/spawn.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "page_bench/page_bench.h"
#include "platform/memory_tuning.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/sales/sale_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCustomerListRuns = 9;
const QString kKeystroke = QStringLiteral("c");

struct ListFigures {
  double openMs = 0;
  double searchMs = 0;
};

double msOf(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Types the keystroke into `field` and answers the time until `view` painted the filtered list.
double keystrokeMs(QLineEdit* field, QAbstractItemView* view, const PaintCounter& painted) {
  field->setFocus();
  QElapsedTimer timer;
  timer.start();
  const int before = painted.paints;
  field->insert(kKeystroke);
  view->viewport()->update();  // every name matches: a paint whether or not rows went
  waitForPaint(painted, before);
  return msOf(timer);
}

ListFigures openAndSearchCustomers(BenchWindow& w) {
  ListFigures figures;
  QElapsedTimer timer;
  timer.start();
  auto* page = new SalePage(w.pageServices());
  RecordListView* view = page->customerList()->view();
  PaintCounter painted(view->viewport());
  spawn(w.navigator->push(page));
  waitForPaint(painted, 0);
  figures.openMs = msOf(timer);
  figures.searchMs = keystrokeMs(page->titleBar()->searchField(), view, painted);
  w.leavePage();
  return figures;
}

ListFigures openAndSearchBare(BenchWindow& w, const QStringList& names) {
  ListFigures figures;
  QElapsedTimer timer;
  timer.start();
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* search = new QLineEdit(page);
  auto* model = new QStringListModel(names, page);
  auto* filter = new QSortFilterProxyModel(page);
  filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
  filter->setSourceModel(model);
  auto* view = new QListView(page);
  view->setUniformItemSizes(true);
  view->setModel(filter);
  layout->addWidget(search);
  layout->addWidget(view);
  QObject::connect(search, &QLineEdit::textChanged, filter, &QSortFilterProxyModel::setFilterFixedString);
  PaintCounter painted(view->viewport());
  spawn(w.navigator->push(page));
  waitForPaint(painted, 0);
  figures.openMs = msOf(timer);
  figures.searchMs = keystrokeMs(search, view, painted);
  w.leavePage();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  keepLargeBlocksInHeap();  // as the application does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  QTemporaryDir folder;
  AppServices services(AppServices::Settings{.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = {}},
                       nullptr);
  if (!runTask(services.state.initOfflineMode())) return 1;
  // The large shop's customers, sales and payments held as the start-up load holds them.
  {
    LargeShop shop = LargeShop::generate();
    AppState& state = services.state;
    state.customers = std::move(shop.customers);
    state.sales = std::move(shop.sales);
    state.customerPayments.reserve(shop.customerPayments.size());
    for (const CustomerPaymentEntry& entry : std::as_const(shop.customerPayments))
      state.customerPayments.append(entry.toPayment());
    state.notifyCustomersChanged();
    state.notifySalesChanged();
  }
  QStringList names;
  for (const Customer& customer : services.state.customerOperations.getWholesaleCustomers()) names << customer.name;

  BenchWindow window(services);
  // The first opening loads fonts, icons and styles once and takes the balances; the times are
  // of the later openings.
  openAndSearchCustomers(window);
  openAndSearchBare(window, names);

  std::vector<double> open, search, bareOpen, bareSearch, afterSale;
  for (int run = 0; run < kCustomerListRuns; ++run) {
    const ListFigures page = openAndSearchCustomers(window);
    open.push_back(page.openMs);
    search.push_back(page.searchMs);
    const ListFigures bare = openAndSearchBare(window, names);
    bareOpen.push_back(bare.openMs);
    bareSearch.push_back(bare.searchMs);
    services.state.notifySalesChanged();  // as a saved sale does: the balances are taken again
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
