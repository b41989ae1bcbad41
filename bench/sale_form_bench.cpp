// The sale form on the large shop, as a user meets it:
//   - sale_form_open: the customer with the most sales (thousands) opened, from pushing the page
//     to its list of cards painted, against a bare QListView of the same sales' one-line
//     summaries built and painted in the same window;
//   - sale_card_save: a 5-line sale typed into the blank card and saved by its Save button, up
//     to the page showing the saved card, against the business state's own save of the same
//     sale with no page open (sale_save_ms), in the same run: the two take turns (a few saves
//     each), and each is the median of its saves. Beside it:
//       - the same save up to the page in step with the saved sale (its cards, rows, header and
//         total), before the event loop repaints it (sale_card_save_in_step_ratio);
//       - the floor the repaint sets for this page: the state's save plus the form's list
//         repainted whole with nothing changed (sale_card_save_page_floor_ratio);
//       - the part of it no page that keeps a blank card on top can skip: the state's save plus
//         the blank card alone repainted (sale_card_save_blank_floor_ratio);
//       - the floor for any page: the state's save plus a bare list page's whole repaint
//         (sale_card_save_floor_ratio).
//   - sale_form_after_sale_open: the busiest customer's form opened just after a sale was saved
//     (as a user goes from one customer to the next), against the same bare list;
//   - sale_item_memo: the item suggestions of a sale row right after a save, as the state's memo
//     gives them, against ranking every sale line afresh.
// Prints sale_form_sales (the customer's sales), sale_form_open_ms, sale_form_bare_ms,
// sale_form_open_ratio, sale_form_widgets, sale_card_save_ms, sale_save_ms,
// sale_card_save_ratio, sale_form_after_sale_open_ms, sale_form_after_sale_open_ratio, sale_card_save_in_step_ms, sale_card_save_in_step_ratio,
// sale_form_list_repaint_ms, sale_card_save_page_floor_ratio, sale_blank_card_repaint_ms,
// sale_card_save_blank_floor_ratio, sale_bare_repaint_ms,
// sale_card_save_floor_ratio, sale_item_memo_ms, sale_item_rank_afresh_ms and
// sale_item_memo_ratio.

#include "app_services.h"
#include "async/spawn.h"
#include "base/formatting.h"
#include "base/number_text.h"
#include "common/run_task.h"
#include "domain/customer_keys.h"
#include "domain/form_memory_suggestion_service.h"
#include "large_shop/large_shop.h"
#include "page_bench/page_bench.h"
#include "page_bench/shop_session.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/kit/editor_card_list.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_card_rules.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_row_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kSaves = 30;
// The card's saves made on one opening of the page, before the state's own saves take their turn.
constexpr int kSavesPerOpen = 3;
constexpr int kLines = 5;

// The customer's form, made inside the navigator as the application makes it.
SaleFormPage* formOf(BenchWindow& w, const Customer& customer) {
  Sale seed = Sale::create();
  seed.customerId = customer.customerId;
  seed.customerName = customer.name;
  seed.phone = customer.phone;
  return new SaleFormPage(w.pageServices(), seed, {}, w.navigator->pageParent());
}

// Push to the cards painted; the widgets alive under the page in `widgets`.
double openFormMs(BenchWindow& w, const Customer& customer, int* widgets) {
  return pushUntilPaintedMs(
      w,
      [&w, &customer] {
        SaleFormPage* page = formOf(w, customer);
        return std::pair<QWidget*, QWidget*>(page, page->list()->viewport());
      },
      widgets);
}

// Five items with stock for every save of the run.
QStringList wellStockedItems(const AppState& state) {
  QStringList names;
  for (const Item& item : state.items) {
    if (item.deleted || item.quantity < kSaves * 4) continue;
    names.append(item.name);
    if (names.size() == kLines) break;
  }
  return names;
}

SaleRow rowOf(const QString& item) {
  return {.item = item, .category = QStringLiteral("Bag"), .quantityText = QStringLiteral("0.75"), .rateText = QStringLiteral("120")};
}

struct CardSave {
  // From the press to the page in step with the saved sale, before it is repainted.
  double inStepMs = 0;
  // From the press to the page showing the saved card.
  double shownMs = 0;
};

// Types the five rows into the form's blank card, then presses Save and waits for the page to
// show the saved card.
CardSave cardSave(SaleFormPage& form, const QStringList& items) {
  SaleCard* card = form.cardOf(form.cards().first()->sale().saleId);
  while (card->rowEditors().size() < items.size()) card->addProduct();
  for (int i = 0; i < int(items.size()); ++i) {
    card->rowEditors()[i]->setRow(rowOf(items[i]));
    emit card->rowEditors()[i]->edited();
  }
  const QString saleId = card->holder()->sale().saleId;
  // A user's typing lets the event loop turn between the keys: what the focus and the typing
  // started (the item field's ranking) is done before Save is pressed.
  QApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  runTask(card->save());
  const double inStep = double(timer.nsecsElapsed()) / 1e6;
  QApplication::processEvents();
  const double shown = double(timer.nsecsElapsed()) / 1e6;
  if (form.cards().first()->sale().saleId == saleId) std::fprintf(stderr, "the card did not save\n");
  return {.inStepMs = inStep, .shownMs = shown};
}

double stateSaveMs(AppState& state, const Customer& customer, const QStringList& items) {
  // The very sale the card hands over, lines built by the card's own rules: with the items' ids,
  // which make the state remember the customer's prices, and the line dates.
  QList<SaleRow> rows;
  for (const QString& name : items) rows.append(rowOf(name));
  const DateTime now = DateTime::now();
  const SaleStockView stock{.items = std::as_const(state).items, .reservedForPendingSales = [](const QString&) { return 0.0; }};
  Sale sale = Sale::create();
  sale.customerId = customer.customerId;
  sale.receiptNo = state.saleOperations.nextSaleNumber();
  sale = SaleCardRules::savedSale(std::move(sale), SaleCardRules::linesOf(rows, false, now, stock), customer.name,
                                  customer.phone, now, QString());
  QElapsedTimer timer;
  timer.start();
  runTask(state.saleOperations.addSale(std::move(sale)));
  return double(timer.nsecsElapsed()) / 1e6;
}

// The form's list repainted whole as it stands, nothing changed: its cards and painted rows, what
// a save moves and what showing any save costs the list at the least.
double listRepaintMs(SaleFormPage& form) {
  QElapsedTimer timer;
  timer.start();
  form.list()->viewport()->repaint();
  return double(timer.nsecsElapsed()) / 1e6;
}

// The blank card alone repainted as it stands. A save always changes it (it starts the next sale:
// a new number, its rows cleared), so no way of moving the other rows saves this part.
double blankCardRepaintMs(SaleFormPage& form) {
  SaleCard* blank = form.cardOf(form.cards().first()->sale().saleId);
  QElapsedTimer timer;
  timer.start();
  blank->repaint();
  return double(timer.nsecsElapsed()) / 1e6;
}

// The least any page could spend showing a save: a bare QListView page of the same summaries,
// already shown, repainted whole (after a save every row of the page moves), median of `runs`.
double bareRepaintMs(BenchWindow& w, const QStringList& lines, int runs) {
  const auto [page, view] = bareListPage(lines, w.navigator->pageParent());
  PaintCounter paints(view->viewport());
  spawn(w.navigator->push(page));
  waitForPaint(paints, 0);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    page->repaint();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  w.leavePage();
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  ShopSession session(argc, argv);
  if (!session.opened()) return 1;
  AppServices& services = session.services();
  AppState& state = services.state;

  // The customer with the most sales, and one with few for the saves.
  QHash<QString, int> salesOf;
  for (const Sale& sale : std::as_const(state.sales))
    if (!sale.deleted) ++salesOf[sale.customerId.value_or(QString())];
  const Customer* busiest = nullptr;
  const Customer* quiet = nullptr;
  for (const Customer& customer : std::as_const(state.customers)) {
    if (customer.deleted) continue;
    const int count = salesOf.value(customer.customerId);
    if (!busiest || count > salesOf.value(busiest->customerId)) busiest = &customer;
    if (count > 0 && (!quiet || count < salesOf.value(quiet->customerId))) quiet = &customer;
  }
  QStringList summaries;
  for (const Sale& sale : std::as_const(state.sales))
    if (!sale.deleted && sale.customerId == busiest->customerId)
      summaries << QStringLiteral("Sale #%1  %2  %3")
                       .arg(sale.receiptNo)
                       .arg(formatDateTime(sale.date), numberTextFixed2(sale.totalWithTax()));

  BenchWindow window(services);
  int widgets = 0;
  openFormMs(window, *busiest, &widgets);  // fonts, icons and styles load once
  bareListOpenMs(window, summaries);
  std::vector<double> open, bare;
  for (int run = 0; run < kRuns; ++run) {
    open.push_back(openFormMs(window, *busiest, &widgets));
    bare.push_back(bareListOpenMs(window, summaries));
  }
  std::printf("sale_form_sales=%lld\n", static_cast<long long>(summaries.size()));
  std::printf("sale_form_open_ms=%.2f\nsale_form_bare_ms=%.2f\nsale_form_open_ratio=%.2f\nsale_form_widgets=%d\n",
              median(open), median(bare), median(open) / median(bare), widgets);

  // The card's save and the state's own save take turns, so a machine that slows down or speeds
  // up during the run weighs on both alike; each side is the median of its saves. The page is open
  // (with a few saves of its own behind it) for the card's saves and gone for the state's, which no
  // page follows.
  const QStringList items = wellStockedItems(state);
  std::vector<double> card, inStep, plain, listRepaint, blankRepaint, afterSale;
  for (int round = 0; round < kSaves / kSavesPerOpen; ++round) {
    SaleFormPage* form = formOf(window, *quiet);
    // Saved into a page that is shown and painted, as a user's save is.
    PaintCounter paints(form->list()->viewport());
    spawn(window.navigator->push(form));
    waitForPaint(paints, 0);
    // The page gives the blank card the keyboard at the next turn of the event loop, not inside
    // the first save.
    QApplication::processEvents();
    for (int run = 0; run < kSavesPerOpen; ++run) {
      const CardSave save = cardSave(*form, items);
      card.push_back(save.shownMs);
      inStep.push_back(save.inStepMs);
    }
    listRepaint.push_back(listRepaintMs(*form));
    blankRepaint.push_back(blankCardRepaintMs(*form));
    window.leavePage();
    for (int run = 0; run < kSavesPerOpen; ++run) plain.push_back(stateSaveMs(state, *quiet, items));
    // The next customer's form, opened just after a sale: what the save moved is taken again.
    afterSale.push_back(openFormMs(window, *busiest, nullptr));
  }
  std::printf("sale_card_save_ms=%.3f\nsale_save_ms=%.3f\nsale_card_save_ratio=%.2f\n", median(card), median(plain),
              median(card) / median(plain));
  std::printf("sale_form_after_sale_open_ms=%.2f\nsale_form_after_sale_open_ratio=%.2f\n", median(afterSale),
              median(afterSale) / median(bare));
  // The same save up to the page in step with it, before the page is repainted; and the floor
  // the repaint sets for this page: the state's save and the form's list repainted whole.
  std::printf("sale_card_save_in_step_ms=%.3f\nsale_card_save_in_step_ratio=%.2f\n", median(inStep),
              median(inStep) / median(plain));
  std::printf("sale_form_list_repaint_ms=%.3f\nsale_card_save_page_floor_ratio=%.2f\n", median(listRepaint),
              (median(plain) + median(listRepaint)) / median(plain));
  std::printf("sale_blank_card_repaint_ms=%.3f\nsale_card_save_blank_floor_ratio=%.2f\n", median(blankRepaint),
              (median(plain) + median(blankRepaint)) / median(plain));
  // The floor of that ratio for any page that shows the save: the state's save and a bare list's
  // whole repaint, nothing else.
  const double repaint = bareRepaintMs(window, summaries, kSaves);
  std::printf("sale_bare_repaint_ms=%.3f\nsale_card_save_floor_ratio=%.2f\n", repaint,
              (median(plain) + repaint) / median(plain));

  // The item suggestions a sale row offers after a save, as the memo keeps them (following the
  // saved sale), against ranking every sale line of the shop afresh.
  std::vector<double> memo, afresh;
  const FormMemorySuggestionService::PriceLookup lookup = [&state](const QString& customer, const QString& itemId) {
    return state.priceMemory.customerItemPrice(customer, itemId);
  };
  for (int run = 0; run < kRuns; ++run) {
    stateSaveMs(state, *quiet, items);
    QElapsedTimer timer;
    timer.start();
    state.suggestionMemos.saleItemMemorySuggestionsFor(quiet->customerId);
    memo.push_back(double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    FormMemorySuggestionService::saleItemSuggestionsForCustomer(lookup, customerKeyFor(quiet->customerId),
                                                                std::as_const(state).items, std::as_const(state).sales);
    afresh.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("sale_item_memo_ms=%.2f\nsale_item_rank_afresh_ms=%.2f\nsale_item_memo_ratio=%.2f\n", median(memo),
              median(afresh), median(memo) / median(afresh));
  return 0;
}
