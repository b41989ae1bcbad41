#pragma once

// moc of Qt 6.4 cannot parse the standard <concepts> header that the coroutine code pulls in;
// it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QWidget>

// Base class of the pages and overlays that the Navigator shows. Any QWidget can be pushed;
// deriving from Page adds a say in whether Back may take it away.
class Page : public QWidget {
  Q_OBJECT

public:
  explicit Page(QWidget* parent = nullptr);

  // Asked when the user goes back (Esc, Alt+Left or the host's back request) while this page or
  // overlay is on top: true lets the navigator remove it, false keeps it. A page with unsaved
  // work asks or refuses here. pop() and replace() called by code do not ask. The default lets
  // the page go.
  virtual Task<bool> maybeLeave();
};
