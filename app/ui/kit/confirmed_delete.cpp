/*
 * Asks before a record is deleted, then checks for a refusal, awaits the removal and reports it,
 * stopping if the page has gone.
 */
#include "ui/kit/confirmed_delete.h"

#include "access/auth_service.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/page.h"
#include "ui/kit/snack_bar_host.h"

#include <QPointer>

// `request` is taken by value, so its callbacks and texts stay alive across both waits.
Task<> confirmAndDelete(Page* page, PageServices services, ConfirmedDelete request) {
  QPointer<Page> self(page);
  DialogDescription question{.title = request.title,
                             .text = request.question,
                             .icon = DialogIcon::Warning,
                             .actions = {{QStringLiteral("Cancel"), false},
                                         {QStringLiteral("Delete"), true, DialogActionRole::Destructive}}};
  const QVariant answer = co_await services.dialogs.show(question);
  if (!self || !answer.toBool()) co_return;
  // Checked after the answer, so it judges the state at that moment, not when the question opened.
  if (const std::optional<QString> reason = request.refusal()) {
    services.snackBars.showMessage(*reason);
    co_return;
  }
  co_await request.remove();
  if (!self) co_return;
  services.snackBars.showMessage(services.auth.isQRUser() ? QStringLiteral("Deletion sent for approval")
                                                          : request.done);
}
