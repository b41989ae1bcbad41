// The item page on the large shop's 10,000 items, as a user opens it: from pushing the page to
// its list painted, scrolling to the end and painting there, then typing a two-letter search
// ("c", "e") and painting after each letter. Beside it, in the same run and window, a bare
// QListView over a QStringListModel of the same names, built and painted: the least any list of
// these names must do.
//
// Prints items_page_open_ms (push to painted end of the list), items_page_search_ms (both
// letters, each painted), items_page_widgets (QWidgets alive under the page), items_page_bare_ms,
// items_page_open_ratio (open / bare), and items_page_home_rss_mb, items_page_rss_mb and
// items_page_rss_ratio: the resident memory on the home page before opening and after opening
// the page and going back.

#include "app_services.h"
#include "async/spawn.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "page_bench/page_bench.h"
#include "platform/memory_tuning.h"
#include "state/app_state.h"
#include "ui/items/add_item_page.h"
#include "ui/items/item_cards.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme.h"
#include "ui/shell/screen_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;

const QList<Item>& shopItems() {
  static const QList<Item> items = LargeShop::generate().items;
  return items;
}

double residentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

struct PageFigures {
  double openMs = 0;
  double searchMs = 0;
  int widgets = 0;
};

PageFigures openScrollAndSearch(BenchWindow& w) {
  PageFigures figures;
  QElapsedTimer timer;
  timer.start();
  auto* page = new AddItemPage(w.pageServices(), w.navigator->pageParent());
  RecordListView* view = page->list()->view();
  PaintCounter painted(view->viewport());
  spawn(w.navigator->push(page));
  waitForPaint(painted, 0);
  view->scrollToBottom();
  waitForPaint(painted, painted.paints);
  figures.openMs = double(timer.nsecsElapsed()) / 1e6;
  figures.widgets = int(page->findChildren<QWidget*>().size()) + 1;

  QLineEdit* search = page->titleBar()->searchField();
  search->setFocus();
  timer.restart();
  for (const char* letter : {"c", "e"}) {
    const int before = painted.paints;
    search->insert(QString::fromLatin1(letter));
    view->update();
    waitForPaint(painted, before);
  }
  figures.searchMs = double(timer.nsecsElapsed()) / 1e6;

  w.leavePage();
  return figures;
}

// A bare QListView over the same names in the same window, built and painted.
double bareListMs(BenchWindow& w, const QStringList& names) {
  QElapsedTimer timer;
  timer.start();
  auto* page = new QWidget(w.navigator->pageParent());
  auto* layout = new QVBoxLayout(page);
  auto* model = new QStringListModel(names, page);
  auto* view = new QListView(page);
  view->setUniformItemSizes(true);
  view->setModel(model);
  layout->addWidget(view);
  PaintCounter painted(view->viewport());
  spawn(w.navigator->push(page));
  waitForPaint(painted, 0);
  view->scrollToBottom();
  waitForPaint(painted, painted.paints);
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  w.leavePage();
  return ms;
}

// The cards of every item, as the page builds them after each change of the items.
void BM_ItemCards(benchmark::State& state) {
  const ItemCardIcons icons = ItemCardIcons::make();
  const ItemCardRights rights{.changeable = true, .mayUpdate = true, .mayAdjust = true};
  shopItems();  // made once, outside the timing
  for (auto _ : state) {
    QList<RecordCard> cards;
    cards.reserve(shopItems().size());
    for (const Item& item : shopItems()) cards.append(ItemCards::cardOf(item, rights, icons));
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_ItemCards)->Unit(benchmark::kMillisecond);

// One item changed while one screen of cards was made: the model takes the item ids again and
// makes and compares only the cards made so far.
void BM_ModelSyncOneChange(benchmark::State& state) {
  const ItemCardIcons icons = ItemCardIcons::make();
  const ItemCardRights rights{.changeable = true, .mayUpdate = true, .mayAdjust = true};
  QList<Item> items = shopItems();
  RecordListModel model(RecordListModel::RowsBuilder([&] {
    RecordListModel::Rows rows;
    for (const Item& item : std::as_const(items)) rows.ids.append(item.itemId);
    rows.card = [&, snapshot = items](int row) { return ItemCards::cardOf(snapshot[row], rights, icons); };
    rows.searchKeys = [snapshot = items](int row) { return ItemCards::searchKeysOf(snapshot[row]); };
    return rows;
  }));
  model.refresh();
  for (int row = 4990; row < 5020; ++row) model.card(row);
  int round = 0;
  for (auto _ : state) {
    items[5000].price = ++round;
    model.refresh();
  }
}
BENCHMARK(BM_ModelSyncOneChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  keepLargeBlocksInHeap();  // as the application does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  QTemporaryDir folder;
  AppServices services(AppServices::Settings{.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = {}},
                       nullptr);
  if (!runTask(services.state.initOfflineMode())) return 1;
  // Drawn with the application's look, as the shell gives it.
  Theme::apply(application, services.state.fontSettingsNotifier.value(), ScreenRules::all());
  // The large shop's items held as the start-up load holds them.
  services.state.items = shopItems();
  services.state.notifyItemsChanged();
  QStringList names;
  for (const Item& item : std::as_const(services.state.items))
    if (!item.deleted) names << item.name;

  BenchWindow window(services);
  // The memory on home before the page first opens, and after it opened and was left. The first
  // opening also loads fonts, icons and styles once; the times are of the later openings.
  const double homeRss = residentMb();
  openScrollAndSearch(window);
  const double afterRss = residentMb();
  bareListMs(window, names);

  std::vector<double> open, search, bare;
  int widgets = 0;
  for (int run = 0; run < kRuns; ++run) {
    const PageFigures figures = openScrollAndSearch(window);
    open.push_back(figures.openMs);
    search.push_back(figures.searchMs);
    widgets = figures.widgets;
    bare.push_back(bareListMs(window, names));
  }
  std::printf("items_page_items=%lld\n", static_cast<long long>(names.size()));
  std::printf("items_page_open_ms=%.2f\nitems_page_search_ms=%.2f\nitems_page_widgets=%d\n", median(open),
              median(search), widgets);
  std::printf("items_page_bare_ms=%.2f\nitems_page_open_ratio=%.2f\n", median(bare), median(open) / median(bare));
  std::printf("items_page_home_rss_mb=%.1f\nitems_page_rss_mb=%.1f\nitems_page_rss_ratio=%.3f\n", homeRss, afterRss,
              afterRss / homeRss);
  return 0;
}
