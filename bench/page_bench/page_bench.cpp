/*
 * Provides the window the page benchmarks run in and times a page from building to first paint. A
 * counter watches one widget for paint events while the event loop is turned by hand: a measure
 * pushes a page, waits for the count to rise, reads the clock and leaves the page. Leaving also
 * flushes deferred deletions, which keeps one page's teardown out of the next measure.
 */
#include "page_bench/page_bench.h"

#include "app_services.h"
#include "async/spawn.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page.h"
#include "ui/kit/snack_bar_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

PaintCounter::PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

PaintCounter::~PaintCounter() {
  if (widget_) widget_->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Paint) ++paints;
  // False passes the event on, so the widget still paints itself.
  return false;
}

void waitForPaint(const PaintCounter& counter, int before) {
  QElapsedTimer timer;
  timer.start();
  while (counter.paints <= before && timer.elapsed() < 600000) QApplication::processEvents();
}

BenchWindow::BenchWindow(AppServices& services) : services(services) {
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  navigator = new Navigator(UiMotion::off(), &window);
  layout->addWidget(navigator);
  presenter = new DialogPresenter(&window, nullptr, &window);
  snackBars = new SnackBarHost(&window);
  window.resize(1280, 720);
  window.show();
  spawn(navigator->push(new Page));
  QApplication::processEvents();
}

PageServices BenchWindow::pageServices() {
  return {.state = services.state,
          .permissions = services.permissions,
          .auth = services.auth,
          .dialogs = *presenter,
          .snackBars = *snackBars};
}

void BenchWindow::leavePage() {
  navigator->pop();
  QApplication::processEvents();
  // With no event loop running, processEvents() leaves deferred deletes waiting, so they are
  // delivered here by type.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

double pushUntilPaintedMs(BenchWindow& w, const std::function<std::pair<QWidget*, QWidget*>()>& make, int* widgets) {
  QElapsedTimer timer;
  timer.start();
  const auto [page, painted] = make();
  PaintCounter paints(painted);
  spawn(w.navigator->push(page));
  waitForPaint(paints, 0);
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  // Counted after the clock is read, so the walk is not timed, and before the page is left.
  // findChildren() omits the page itself, hence the one added: 3 descendants give 4.
  if (widgets) *widgets = int(page->findChildren<QWidget*>().size()) + 1;
  w.leavePage();
  return ms;
}

std::pair<QWidget*, QListView*> bareListPage(const QStringList& lines, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* view = new QListView(page);
  view->setUniformItemSizes(true);
  view->setModel(new QStringListModel(lines, page));
  layout->addWidget(view);
  return {page, view};
}

double bareListOpenMs(BenchWindow& w, const QStringList& lines) {
  return pushUntilPaintedMs(w, [&w, &lines] {
    const auto [page, view] = bareListPage(lines, w.navigator->pageParent());
    // An item view draws its rows on its viewport, so that widget's paints are the ones to count.
    return std::pair<QWidget*, QWidget*>(page, view->viewport());
  });
}
