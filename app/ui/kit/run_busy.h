#pragma once

// One change of a page at a time, and its refusal shown one way:
//
//   if (!co_await runBusy(this, &snackBars, state.items.save(item), RefusalForm::argumentMessage)) co_return;
//   // saved, and the page is still there
//
// runBusy refuses to start while the page is busy (a double press of Save does nothing), marks
// the page busy while `change` runs (a dialog inside it included), and afterwards frees the page
// and shows a refusal as a snack bar. It completes with true when the change went through and the
// page still exists; when the page went first, nothing of it is touched.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QString>
#include <exception>

class Page;
class SnackBarHost;

// How a refusal reads to the user.
enum class RefusalForm {
  // A refused argument by its message alone ("Item name is required"), any other refusal in full.
  argumentMessage,
  // Every refusal in full, with its kind ("Bad state: …").
  full,
};

QString refusalText(const std::exception& error, RefusalForm form);

Task<bool> runBusy(Page* page, SnackBarHost* snackBars, Task<> change, RefusalForm form = RefusalForm::full);
