#pragma once

// moc of Qt 6.4 cannot parse the standard <concepts> header that the coroutine code pulls in;
// it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "ui/kit/dialog_description.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class DialogResponder;
class QDialog;
class QWidget;

// The one way dialogs are shown. Every dialog opens window-modal over the main window with
// QDialog::open() (no nested event loop) and is awaited:
//
//   QVariant answer = co_await dialogs.show(DialogDescription{
//       .title = "Delete item?", .text = "...", .icon = DialogIcon::Warning,
//       .actions = {{"Cancel", false}, {"Delete", true, DialogActionRole::Destructive}}});
//
// - show(description) builds a MessageDialog and completes with the pressed action's result,
//   or with the description's dismissResult when Esc or the close button ended it (only a
//   dismissible description allows that). The presenter deletes that dialog.
// - show(dialog) opens a dialog of the caller's (a form, a picker, a file dialog) and completes
//   with its result code when it finishes, or with QDialog::Rejected when it is destroyed first.
//   The caller keeps the dialog and reads its fields afterwards.
// - Every dialog is fitted to the screen it opens on before it shows (see dialog_fit.h).
// - Both open the dialog when called, not when awaited, and then hand it to the responder (see
//   DialogResponder), which may answer it at once.
// - Build the description into a named variable before a co_await (GCC 12, see async/task.h).
class DialogPresenter : public QObject {
  Q_OBJECT

public:
  // `window`: the parent of every dialog (the main window). `responder` (not owned, may be
  // null) must outlive the presenter.
  explicit DialogPresenter(QWidget* window, DialogResponder* responder = nullptr, QObject* parent = nullptr);

  Task<QVariant> show(DialogDescription description);
  Task<int> show(QDialog* dialog);

signals:
  // A dialog opened through the presenter, before the responder saw it.
  void dialogOpened(QDialog* dialog);

private:
  struct Outcome;
  static Task<int> codeOf(std::shared_ptr<Outcome> outcome);
  static Task<QVariant> answerOf(std::shared_ptr<Outcome> outcome);
  std::shared_ptr<Outcome> open(QDialog* dialog);

  QPointer<QWidget> window_;
  DialogResponder* responder_;
};
