#pragma once

// What the page benchmarks share: the application's window (a navigator over an empty home page,
// dialogs and snack bars) at 1280×720, a counter of one widget's paints, and the event loop run
// until the next paint.

#include "ui/kit/page_services.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

class AppServices;
class QListView;
class DialogPresenter;
class Navigator;
class SnackBarHost;

// Counts the paints of one widget. It lives on the stack, so it is no child of the widget (the
// widget would delete it when the page goes) and it leaves the widget alone once the widget is gone.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget* widget);
  ~PaintCounter() override;
  int paints = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> widget_;
};

// Runs the event loop until `counter` saw a paint after `before` (ten minutes at the most).
void waitForPaint(const PaintCounter& counter, int before);

// The window of the application: a navigator over the home page, dialogs and snack bars.
struct BenchWindow {
  explicit BenchWindow(AppServices& services);

  // What a business page of this window works with.
  PageServices pageServices();
  // Pops the top page and lets it go, deleted, before the next measure.
  void leavePage();

  AppServices& services;
  QWidget window;
  Navigator* navigator = nullptr;
  DialogPresenter* presenter = nullptr;
  SnackBarHost* snackBars = nullptr;
};

// The time from building a page (`make` answers the page and the widget whose paint counts) to its
// first paint after it was pushed; the page is left afterwards. The widgets alive under the page
// go into `widgets` when given.
double pushUntilPaintedMs(BenchWindow& w, const std::function<std::pair<QWidget*, QWidget*>()>& make,
                          int* widgets = nullptr);
// The bare baseline of a list page: a page holding only a QListView of `lines` (one-line
// summaries of the same records), not shown yet, made inside `parent` (the navigator's page parent,
// where the application makes its pages).
std::pair<QWidget*, QListView*> bareListPage(const QStringList& lines, QWidget* parent);
// That page built, pushed and painted in the same window.
double bareListOpenMs(BenchWindow& w, const QStringList& lines);
