/*
 * Keeps the state of one update offer in view_ and has the body redraw from it after every change.
 * Pressing the update button marks the state as updating and spawns a coroutine that runs the
 * supplied download function. Progress and status come back through callbacks that write to view_
 * and refresh. A failure clears the updating flag, which makes another try possible.
 */
#include "ui/update/update_dialog.h"

#include "async/spawn.h"
#include "base/errors.h"
#include "flows/update_texts.h"
#include "ui/kit/theme_colors.h"
#include "flows/error_texts.h"
#include "ui/kit/surface_roles.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>

UpdateDialog::UpdateDialog(UpdateInfo info, std::optional<QString> currentVersion, StartUpdate startUpdate,
                           QWidget* parent)
    : QDialog(parent), startUpdate_(std::move(startUpdate)) {
  view_.info = std::move(info);
  view_.currentVersion = currentVersion.value_or(QString());
  setWindowTitle(update_texts::title());
  if (view_.info.mandatory) setWindowFlag(Qt::WindowCloseButtonHint, false);
  setSurfaceRole(this, SurfaceRole::plain);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  body_ = new UpdateDialogBody(this);
  layout->addWidget(body_);
  setFixedWidth(widthFor(parent ? parent->window()->width() : 0));
  connect(body_, &UpdateDialogBody::updatePressed, this, &UpdateDialog::startUpdate);
  // Goes straight to the base class, so the mandatory check in the override below does not apply
  // to this button. The body decides whether the button is shown.
  connect(body_, &UpdateDialogBody::laterPressed, this, [this] { QDialog::reject(); });
  refresh();
}

// Takes 88 percent of the window's width within 300 to 480: a window 500 wide gives 440, one 1000
// wide gives 480, and no parent (0) gives 300.
int UpdateDialog::widthFor(int windowWidth) { return std::clamp(int(windowWidth * 0.88), 300, 480); }

void UpdateDialog::setCurrentVersion(const QString& version) {
  view_.currentVersion = version;
  refresh();
}

void UpdateDialog::reject() {
  if (view_.info.mandatory) return;
  QDialog::reject();
}

void UpdateDialog::closeEvent(QCloseEvent* event) {
  if (view_.info.mandatory) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void UpdateDialog::refresh() {
  body_->refresh(view_);
  // Rows come and go and the error text wraps: the height follows the content at the fixed width.
  layout()->activate();
  adjustSize();
}

void UpdateDialog::startUpdate() {
  // Keeps a second press from starting a parallel download; only a failure clears the flag again.
  if (view_.isUpdating) return;
  view_.isUpdating = true;
  view_.error.reset();
  view_.status = update_texts::preparing();
  refresh();
  // The function is passed by value so that the coroutine owns its own copy and can go on after
  // the dialog and its member are gone.
  spawn(runUpdate(QPointer<UpdateDialog>(this), startUpdate_));
}

// The download goes on when the dialog closes (a successful hand-over still ends the process); its
// reports then change nothing.
Task<> UpdateDialog::runUpdate(QPointer<UpdateDialog> dialog, StartUpdate startUpdate) {
  // Each callback holds its own guarded pointer and checks it on every call, since the dialog may
  // close between two reports.
  auto onProgress = [dialog](double progress) {
    if (!dialog) return;
    dialog->view_.progress = std::clamp(progress, 0.0, 1.0);
    dialog->refresh();
  };
  auto onStatus = [dialog](QString status) {
    if (!dialog) return;
    dialog->view_.status = std::move(status);
    dialog->refresh();
  };
  std::optional<QString> failure;
  try {
    co_await startUpdate(std::move(onProgress), std::move(onStatus));
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::full);
  }
  // On success the last status (the installer is starting) stays until the process ends.
  if (!dialog || !failure) co_return;
  dialog->view_.error = update_texts::failedPrefix() + *failure;
  dialog->view_.isUpdating = false;
  dialog->refresh();
}
