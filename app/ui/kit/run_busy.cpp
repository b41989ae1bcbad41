/*
 * Turns an exception into user text, and runs one awaited change of a page between setting and
 * clearing its busy mark. Page and snack bar host are held through QPointer across the await,
 * since either may be deleted while the change runs.
 */
#include "ui/kit/run_busy.h"

#include "base/errors.h"
#include "flows/error_texts.h"
#include "ui/kit/page.h"
#include "ui/kit/snack_bar_host.h"

#include <QPointer>
#include <optional>

QString refusalText(const std::exception& error, RefusalForm form) {
  const bool argument = dynamic_cast<const ArgumentError*>(&error) != nullptr;
  return userErrorText(error, form == RefusalForm::argumentMessage && argument ? ErrorForm::messageOnly : ErrorForm::full);
}

Task<bool> runBusy(Page* page, SnackBarHost* snackBars, Task<> change, RefusalForm form) {
  if (!page || page->isBusy()) co_return false;
  QPointer<Page> self(page);
  QPointer<SnackBarHost> messages(snackBars);
  page->setBusy(true);
  std::optional<QString> refusal;
  try {
    co_await std::move(change);
  } catch (const std::exception& error) {
    refusal = refusalText(error, form);
  }
  // A page that went meanwhile gives false even if the change itself succeeded.
  if (!self) co_return false;
  self->setBusy(false);
  if (refusal && messages) messages->showMessage(*refusal);
  co_return !refusal;
}
