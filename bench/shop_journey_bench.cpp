// An owner's day on the large shop, along the application's own path: the real main window and
// shell started over a data folder holding the large shop as the guest offline session (the
// application's start-up, splash and home, motion off), then each page an owner uses opened from
// home through its navigator, as the home page's controls and the pages' own actions open them:
// items, customers, the busiest customer's sale form, a sale typed and saved there, quick sell
// (the Retail tab's walk-in form), parties, the largest party's purchase sheet, expenses,
// employees, an employee's attendance, the ledger with its list painted, the stock report and
// settings. Every page is left again the way the user leaves it before the next is opened.
//
// For each step: the time from the user's action to the page's content painted (its main list's
// rows, or the page itself where it has none), and the longest stretch the UI thread was kept
// from its event loop meanwhile (a 1 ms timer's longest gap: what the user feels as a frozen
// window). Beside them, in the same run and window, the bare least a page can cost: a page
// holding only a QListView of the item names, pushed and painted.
//
// Prints journey_start_to_home_ms and journey_start_max_block_ms (from building the shell to
// home painted), journey_bare_list_ms, and for each step journey_<step>_ms,
// journey_<step>_max_block_ms and journey_<step>_ratio (to the bare list page); then the
// resident memory at home (journey_home_rss_mb), after every page was left
// (journey_end_rss_mb), their ratio (journey_end_to_home_rss_ratio) and the peak
// (journey_peak_rss_mb). Once home again from each page and the pages over it, what is still held:
// journey_after_<page>_heap_mb (the heap's blocks in use) and journey_after_<page>_rss_mb.

#include "app_launch.h"
#include "app_services.h"
#include "async/spawn.h"
#include "journey/ui_block_watch.h"
#include "large_shop/large_shop.h"
#include "page_bench/page_bench.h"
#include "platform/memory_tuning.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/ledger/ledger_filters_card.h"
#include "ui/ledger/ledger_page.h"
#include "ui/ledger/stock_report_view.h"
#include "ui/purchases/party_list_page.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/sales/quick_sell_panel.h"
#include "ui/sales/sale_card.h"
#include "ui/kit/editor_card_list.h"
#include "ui/sales/sale_form_rules.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_page.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/shell/first_load_wrapper.h"
#include "ui/shell/home_page.h"
#include "ui/shell/module_navigation.h"
#include "ui/shell/shell_root.h"
#include "ui/staff/employee_page.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Which widgets painted since the step began.
class PaintLog : public QObject {
public:
  PaintLog() { qApp->installEventFilter(this); }
  ~PaintLog() override { qApp->removeEventFilter(this); }
  void clear() { painted_.clear(); }
  // Whether `widget` or a widget inside it painted: a list's cards may cover its viewport whole.
  bool painted(const QWidget* widget) const {
    if (widget == nullptr) return false;
    if (painted_.contains(widget)) return true;
    const QList<QWidget*> parts = widget->findChildren<QWidget*>();
    return std::any_of(parts.begin(), parts.end(), [this](const QWidget* part) { return painted_.contains(part); });
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_.insert(watched);
    return false;
  }

private:
  QSet<const QObject*> painted_;
};

// The page the user sees on top: a page on its first opening shows once its loading overlay
// has gone; none while it is still there.
QWidget* shownPage(Navigator& navigator) {
  QWidget* top = navigator.top();
  if (auto* wrapper = qobject_cast<FirstLoadWrapper*>(top)) return wrapper->isLoading() ? nullptr : wrapper->child();
  return top;
}

// What shows a page's content: the viewport of its largest visible list, table or card list, or
// the page itself when it has none.
QWidget* contentOf(QWidget* page) {
  QAbstractScrollArea* largest = nullptr;
  for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) {
    if (!area->isVisible() || qobject_cast<QScrollArea*>(area)) continue;
    if (!largest || area->width() * area->height() > largest->width() * largest->height()) largest = area;
  }
  return largest ? largest->viewport() : page;
}

// A page that has not shown its content after this long is taken as never showing it.
constexpr qint64 kStepMostMs = 120000;

struct Step {
  double ms = 0;
  double blockMs = 0;
};

class Journey {
public:
  explicit Journey(ShellRoot& root) : root_(root), navigator_(root.navigator()) {}

  // From `act` to the widget `content` answers (none while the page is not ready) painted.
  Step measure(const std::function<void()>& act, const std::function<QWidget*()>& content) {
    QElapsedTimer timer;
    timer.start();
    watch_.restart();
    paints_.clear();
    act();
    QWidget* shown = nullptr;
    const bool done = runEventsUntil(
        [&] {
          shown = content();
          return shown != nullptr && paints_.painted(shown);
        },
        kStepMostMs);
    if (!done) {
      QWidget* top = navigator_.top();
      std::fprintf(stderr, "a step never showed its content: top %s, content %s\n",
                   top ? top->metaObject()->className() : "none",
                   shown ? shown->metaObject()->className() : "none");
    }
    // A step that never showed its content reads as -1, and the journey goes on.
    return {.ms = done ? double(timer.nsecsElapsed()) / 1e6 : -1, .blockMs = watch_.longestMs()};
  }

  // Opens a home page control's page; measured to its content painted.
  template <class P>
  Step openFromHome(const QString& pageKey, P** page) {
    HomePage* home = qobject_cast<HomePage*>(navigator_.top());
    if (!home) std::fprintf(stderr, "home is not on top\n");
    return measure([home, pageKey] { home->navigation().navigateTo(pageKey); },
                   [this, page]() -> QWidget* {
                     *page = qobject_cast<P*>(shownPage(navigator_));
                     return *page ? contentOf(*page) : nullptr;
                   });
  }

  // A page pushed over the current one by its own action.
  template <class P>
  Step openOver(const std::function<void()>& act, P** page) {
    return measure(act, [this, page]() -> QWidget* {
      *page = qobject_cast<P*>(shownPage(navigator_));
      return *page ? contentOf(*page) : nullptr;
    });
  }

  // The system's Back, as the user leaves a page; the page is gone (deleted) afterwards.
  void back() {
    QWidget* left = navigator_.top();
    spawn(root_.back());
    runEventsUntil([&] { return navigator_.top() != left; }, kStepMostMs);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  void print(const char* name, const Step& step, double bareMs) const {
    std::printf("journey_%s_ms=%.1f\njourney_%s_max_block_ms=%.1f\njourney_%s_ratio=%.2f\n", name, step.ms, name,
                step.blockMs, name, step.ms / bareMs);
  }

  // What is still held once the user is back home from `name`'s pages: the heap's blocks in use
  // and the resident memory (the navigator gives the heap's free room back as a page goes).
  static void printLeft(const char* name) {
    QThreadPool::globalInstance()->waitForDone();
    std::printf("journey_after_%s_heap_mb=%.1f\njourney_after_%s_rss_mb=%.1f\n", name, heapInUseMb(), name,
                residentMb());
  }

  Navigator& navigator() { return navigator_; }

private:
  ShellRoot& root_;
  Navigator& navigator_;
  UiBlockWatch watch_;
  PaintLog paints_;
};

// The live customer with the most sales and the party with the most purchases: the ones a
// user opens from their lists.
QString busiestCustomer(const AppState& state) {
  QHash<QString, int> sales;
  for (const Sale& sale : state.sales)
    if (!sale.deleted && sale.customerId) ++sales[*sale.customerId];
  QString busiest;
  for (const Customer& customer : state.customers)
    if (!customer.deleted && (busiest.isEmpty() || sales.value(customer.customerId) > sales.value(busiest)))
      busiest = customer.customerId;
  return busiest;
}

QString busiestParty(const AppState& state) {
  QHash<QString, int> purchases;
  for (const Purchase& purchase : state.purchases)
    if (!purchase.deleted) ++purchases[purchase.partyId];
  QString busiest;
  for (auto it = purchases.cbegin(); it != purchases.cend(); ++it)
    if (busiest.isEmpty() || it.value() > purchases.value(busiest)) busiest = it.key();
  return busiest;
}

// Five items with stock enough for a sale of each.
QStringList stockedItems(const AppState& state) {
  QStringList names;
  for (const Item& item : state.items) {
    if (item.deleted || item.quantity < 10) continue;
    names.append(item.name);
    if (names.size() == 5) break;
  }
  return names;
}

// Types a sale of `items` into the form's blank card and presses its Save, as the user does.
QString typeAndSave(SaleFormPage& form, const QStringList& items) {
  SaleCard* card = form.cardOf(form.cards().first()->sale().saleId);
  while (card->rowEditors().size() < items.size()) card->addProduct();
  for (int i = 0; i < int(items.size()); ++i) {
    card->rowEditors()[i]->setRow({.item = items[i],
                                   .category = QStringLiteral("Bag"),
                                   .quantityText = QStringLiteral("1"),
                                   .rateText = QStringLiteral("120")});
    emit card->rowEditors()[i]->edited();
  }
  const QString saleId = card->holder()->sale().saleId;
  spawn(card->save());
  return saleId;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  keepLargeBlocksInHeap();                    // as the application does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  writeGuestShopInto(folder.path());
  // The application's own process never held the generator's rows: what they took goes back
  // before the start, so that the memory at home is the application's.
  releaseFreeMemory();

  // The start: the window, the services and the shell, as the entry point builds them.
  UiBlockWatch startWatch;
  PaintLog startPaints;
  QElapsedTimer timer;
  timer.start();
  QMainWindow window;
  window.resize(1280, 720);
  auto* services =
      new AppServices({.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()}, &window);
  ShellRoot* root = launchShell(&window, *services, UiMotion::off());
  window.show();
  runEventsUntil([&] {
    auto* home = qobject_cast<HomePage*>(root->navigator().top());
    return home != nullptr && startPaints.painted(home);
  });
  const double startMs = double(timer.nsecsElapsed()) / 1e6;
  const double startBlockMs = startWatch.longestMs();
  QApplication::processEvents();
  const double homeRssMb = residentMb();
  std::printf("journey_start_to_home_ms=%.1f\njourney_start_max_block_ms=%.1f\n", startMs, startBlockMs);
  Journey::printLeft("start");

  AppState& state = services->state;
  Journey journey(*root);
  QStringList names;
  for (const Item& item : state.items)
    if (!item.deleted) names << item.name;
  const auto bareStep = [&] {
    return journey.measure(
        [&] {
          const auto [page, view] = bareListPage(names, journey.navigator().pageParent());
          spawn(journey.navigator().push(page));
        },
        [&]() -> QWidget* {
          QWidget* top = journey.navigator().top();
          return qobject_cast<HomePage*>(top) ? nullptr : contentOf(top);
        });
  };
  bareStep();  // fonts and styles of a list load once
  journey.back();
  const double bareMs = bareStep().ms;
  journey.back();
  std::printf("journey_bare_list_ms=%.1f\n", bareMs);

  QWidget* page = nullptr;
  journey.print("items", journey.openFromHome<QWidget>(QStringLiteral("items"), &page), bareMs);
  journey.back();
  Journey::printLeft("items");

  SalePage* customers = nullptr;
  journey.print("customers", journey.openFromHome(QStringLiteral("sale"), &customers), bareMs);
  SaleFormPage* form = nullptr;
  const QString customer = busiestCustomer(state);
  journey.print("sale_form", journey.openOver([&] { customers->openCustomer(customer); }, &form), bareMs);
  // A step whose page never showed leaves out the steps that stand on it.
  if (form) {
    const QStringList items = stockedItems(state);
    QString savedId;
    journey.print("sale_saved",
                  journey.measure([&] { savedId = typeAndSave(*form, items); },
                                  [&]() -> QWidget* {
                                    const bool saved = form->cards().first()->sale().saleId != savedId;
                                    return saved ? form->list()->viewport() : nullptr;
                                  }),
                  bareMs);
    journey.back();
    Journey::printLeft("sale_form");
  }
  journey.print("quick_sell",
                journey.measure([&] { customers->chooseTab(SalePage::retailTab); },
                                [&]() -> QWidget* {
                                  SaleFormPage* walkIn = customers->walkInForm();
                                  if (!walkIn) return nullptr;
                                  if (!walkIn->quickSellShown()) {
                                    spawn(walkIn->setQuickSellMode(true));
                                    return nullptr;
                                  }
                                  return walkIn->quickSellPanel()->grid()->viewport();
                                }),
                bareMs);
  journey.back();
  Journey::printLeft("customers");

  PartyListPage* parties = nullptr;
  journey.print("parties", journey.openFromHome(QStringLiteral("purchase"), &parties), bareMs);
  PurchaseSheetPage* sheet = nullptr;
  const QString party = busiestParty(state);
  journey.print("purchase_sheet", journey.openOver([&] { parties->openParty(party); }, &sheet), bareMs);
  journey.back();
  journey.back();
  Journey::printLeft("parties");

  journey.print("expenses", journey.openFromHome<QWidget>(QStringLiteral("expense"), &page), bareMs);
  journey.back();
  Journey::printLeft("expenses");

  EmployeePage* employees = nullptr;
  journey.print("employees", journey.openFromHome(QStringLiteral("employee"), &employees), bareMs);
  Employee employee;
  for (const Employee& e : state.employees)
    if (!e.deleted) employee = e;
  QWidget* attendance = nullptr;
  journey.print("attendance",
                journey.openOver<QWidget>([&] { emit employees->attendanceRequested(employee); }, &attendance),
                bareMs);
  journey.back();
  journey.back();
  Journey::printLeft("employees");

  // The ledger counts once its list shows the rows of the whole period.
  LedgerPage* ledger = nullptr;
  HomePage* home = qobject_cast<HomePage*>(journey.navigator().top());
  journey.print("ledger",
                journey.measure([&] { home->navigation().navigateTo(QStringLiteral("ledger")); },
                                [&]() -> QWidget* {
                                  ledger = qobject_cast<LedgerPage*>(shownPage(journey.navigator()));
                                  if (!ledger || ledger->isBuilding() || ledger->shownView().rows.isEmpty())
                                    return nullptr;
                                  return ledger->list()->viewport();
                                }),
                bareMs);
  journey.print("stock_report",
                journey.measure([&] { ledger->filtersCard()->button(LedgerFiltersCard::Ask::items)->click(); },
                                [&]() -> QWidget* {
                                  // The report counts once its build is delivered, not when its loading state shows.
                                  return ledger->stockReport()->isVisible() && !ledger->isBuilding()
                                             ? ledger->stockReport()->table()->viewport()
                                             : nullptr;
                                }),
                bareMs);
  journey.back();
  Journey::printLeft("ledger");

  journey.print("settings", journey.openFromHome<QWidget>(QStringLiteral("settings"), &page), bareMs);
  journey.back();
  Journey::printLeft("settings");

  // What the pages left behind once they are all gone: their rows freed on workers included.
  QThreadPool::globalInstance()->waitForDone();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  const double endRssMb = residentMb();
  std::printf("journey_home_rss_mb=%.1f\njourney_end_rss_mb=%.1f\njourney_end_to_home_rss_ratio=%.2f\n"
              "journey_peak_rss_mb=%.1f\n",
              homeRssMb, endRssMb, endRssMb / homeRssMb, peakResidentMb());
  // The application keeps freed room in its heap (platform/memory_tuning.h), so the resident
  // memory does not fall when a page lets go of what it built. Given back, what is left is what
  // is still held.
  const double heldMb = residentAfterGivingBackFreedMb();
  std::printf("journey_end_held_mb=%.1f\njourney_end_held_to_home_ratio=%.2f\n", heldMb, heldMb / homeRssMb);
  return 0;
}
