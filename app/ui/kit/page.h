#pragma once

// moc of Qt 6.4 cannot parse the standard <concepts> header that the coroutine code pulls in;
// it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QWidget>

// Base class of the pages and overlays that the Navigator shows. Any QWidget can be pushed;
// deriving from Page adds a say in whether Back may take it away, and the page's busy state:
// while one change of the page runs (runBusy, kit/run_busy.h) the page is busy, its controls
// that start a change take no press, and a busy overlay covers it once the change takes long.
class Page : public QWidget {
  Q_OBJECT

public:
  explicit Page(QWidget* parent = nullptr);

  // Asked when the user goes back (Esc, Alt+Left or the host's back request) while this page or
  // overlay is on top: true lets the navigator remove it, false keeps it. A page with unsaved
  // work asks or refuses here. pop() and replace() called by code do not ask. The default lets
  // the page go.
  virtual Task<bool> maybeLeave();

  bool isBusy() const { return busy_; }
  // Set by runBusy around each change; a page sets it itself only for work that is no change.
  void setBusy(bool busy);

signals:
  void busyChanged(bool busy);

private:
  bool busy_ = false;
};
