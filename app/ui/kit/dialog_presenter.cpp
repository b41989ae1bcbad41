/*
 * Turns a dialog's end into an awaitable value. Both show overloads call open() right away, which
 * wires the dialog's signals to a shared Outcome; codeOf or answerOf then waits on that Outcome,
 * which outlives the dialog because the handlers and the coroutine share it.
 */
#include "ui/kit/dialog_presenter.h"

#include "async/signal_awaiter.h"
#include "ui/kit/dialog_fit.h"
#include "ui/kit/dialog_responder.h"
#include "ui/kit/message_dialog.h"

#include <QDialog>
#include <stdexcept>

struct DialogPresenter::Outcome {
  OneShotEvent done;
  int code = QDialog::Rejected;
  QVariant answer;

  void finish(int resultCode, QVariant value) {
    // The first end wins: a dialog accepted and then deleted also reports destroyed, whose
    // Rejected must not replace the stored code.
    if (done.fired()) return;
    code = resultCode;
    answer = std::move(value);
    done.fire();
  }
};

DialogPresenter::DialogPresenter(QWidget* window, DialogResponder* responder, QObject* parent)
    : QObject(parent), window_(window), responder_(responder) {}

std::shared_ptr<DialogPresenter::Outcome> DialogPresenter::open(QDialog* dialog) {
  auto outcome = std::make_shared<Outcome>();
  // Connected before the dialog opens: a responder may answer it before anyone awaits.
  connect(dialog, &QDialog::finished, dialog, [outcome, dialog](int code) {
    // Null for a caller's own dialog, which therefore leaves an invalid QVariant as answer.
    auto* message = qobject_cast<MessageDialog*>(dialog);
    outcome->finish(code, message ? message->answer() : QVariant());
  });
  connect(dialog, &QObject::destroyed, [outcome] { outcome->finish(QDialog::Rejected, QVariant()); });
  fitDialogInto(*dialog, dialogRoom(window_, *dialog));
  dialog->open();
  emit dialogOpened(dialog);
  if (responder_) responder_->dialogOpened(*dialog);
  return outcome;
}

Task<int> DialogPresenter::codeOf(std::shared_ptr<Outcome> outcome) {
  co_await outcome->done.wait();
  co_return outcome->code;
}

Task<QVariant> DialogPresenter::answerOf(std::shared_ptr<Outcome> outcome) {
  co_await outcome->done.wait();
  co_return outcome->answer;
}

Task<int> DialogPresenter::show(QDialog* dialog) {
  if (dialog == nullptr) throw std::invalid_argument("DialogPresenter: no dialog given");
  return codeOf(open(dialog));
}

Task<QVariant> DialogPresenter::show(DialogDescription description) {
  auto* dialog = new MessageDialog(std::move(description), window_);
  // Runs before the handler open() connects, yet deletion waits for the event loop, so that
  // handler can still read the answer.
  connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  return answerOf(open(dialog));
}
