#pragma once

// The delete of a listed record (a customer, a party) as the list pages run it:
//
//   co_await runBusy(this, &snackBars, confirmAndDelete(this, services, {...}), RefusalForm::argumentMessage);
//
// 1. the question with "Cancel" and "Delete"; anything but "Delete" ends it;
// 2. the state's reason why the record may not go yet, if any, is shown and nothing is deleted;
// 3. the delete; after it, "Deletion sent for approval" for a staff user, whose delete is only a
//    request to the owner (it must not read as done), and `done` for anyone else.
// A refusal of the delete itself is left to the caller (runBusy shows it). When the page goes
// while the question is open, nothing happens.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "ui/kit/page_services.h"

#include <QString>
#include <functional>
#include <optional>

class Page;

struct ConfirmedDelete {
  QString title{};
  QString question{};
  std::function<std::optional<QString>()> refusal{};
  std::function<Task<>()> remove{};
  QString done{};
};

Task<> confirmAndDelete(Page* page, PageServices services, ConfirmedDelete request);
