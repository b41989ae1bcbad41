/*
 * Times how long a list page takes to open and then to answer one search keystroke, for a page the
 * caller makes and for a plain Qt list. Both paths start the clock before building, push the page
 * and wait for the list's first paint. The same paint counter then serves the keystroke, and the
 * page is left last because the search still needs its widgets.
 */
#include "page_bench/list_open.h"

#include "async/spawn.h"
#include "ui/kit/navigator.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

double msOf(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Types the keystroke into `field` and answers the time until `view` painted the filtered list.
double keystrokeMs(QLineEdit* field, QAbstractItemView* view, const PaintCounter& painted, const QString& keystroke) {
  field->setFocus();
  QElapsedTimer timer;
  timer.start();
  // Noted before the insert, so a paint the keystroke sets off at once counts too: with 3 paints
  // so far, the wait ends when the count reaches 4.
  const int before = painted.paints;
  field->insert(keystroke);
  view->viewport()->update();  // every name matches: a paint whether or not rows went
  waitForPaint(painted, before);
  return msOf(timer);
}

}  // namespace

ListFigures openAndSearchList(BenchWindow& w, const std::function<ListPage()>& make, const QString& keystroke) {
  ListFigures figures;
  QElapsedTimer timer;
  timer.start();
  const ListPage made = make();
  PaintCounter painted(made.view->viewport());
  spawn(w.navigator->push(made.page));
  waitForPaint(painted, 0);
  figures.openMs = msOf(timer);
  figures.searchMs = keystrokeMs(made.search, made.view, painted, keystroke);
  w.leavePage();
  return figures;
}

ListFigures openAndSearchBareList(BenchWindow& w, const QStringList& names, const QString& keystroke) {
  ListFigures figures;
  QElapsedTimer timer;
  timer.start();
  // Made inside the navigator, as the application makes its pages.
  auto* page = new QWidget(w.navigator->pageParent());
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
  // Both objects live in one thread, so the filter runs inside insert() and its work falls within
  // the search time.
  QObject::connect(search, &QLineEdit::textChanged, filter, &QSortFilterProxyModel::setFilterFixedString);
  PaintCounter painted(view->viewport());
  spawn(w.navigator->push(page));
  waitForPaint(painted, 0);
  figures.openMs = msOf(timer);
  figures.searchMs = keystrokeMs(search, view, painted, keystroke);
  w.leavePage();
  return figures;
}
