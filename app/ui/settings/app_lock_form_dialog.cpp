/*
 * Builds the common frame of the app lock dialogs and runs their busy state and error line. A
 * subclass fills form() with its fields, registers them with addInput() and implements submit(),
 * which the confirm button calls. Submissions bracket their work with setBusy(true) and
 * setBusy(false), and report problems through showError().
 */
#include "ui/settings/app_lock_form_dialog.h"

#include "ui/access/busy_spinner.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_metrics.h"
#include "ui/settings/app_lock_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AppLockFormDialog::AppLockFormDialog(const QString& title, const QString& confirmText, QWidget* parent)
    : QDialog(parent), confirmText_(confirmText) {
  setWindowTitle(title);
  setModal(true);
  setMinimumWidth(360);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(theme_metrics::kSpaceLarge);
  auto* heading = new QLabel(title, this);
  setTextRole(heading, TextRole::dialogHeading);
  layout->addWidget(heading);
  form_ = new QVBoxLayout;
  form_->setSpacing(theme_metrics::kSpaceMedium);
  layout->addLayout(form_);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("appLockDialogError"));
  error_->setWordWrap(true);
  setTextRole(error_, TextRole::errorLine);
  error_->hide();
  layout->addWidget(error_);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  cancel_ = new QPushButton(AppLockTexts::kCancel, this);
  cancel_->setObjectName(QStringLiteral("appLockDialogCancel"));
  // With auto-default off on both buttons, Enter in a text field does not also click one of them;
  // the subclasses decide what Enter does there.
  cancel_->setAutoDefault(false);
  pressOnEnter(cancel_);
  connect(cancel_, &QPushButton::clicked, this, &AppLockFormDialog::reject);
  actions->addWidget(cancel_);
  confirm_ = new QPushButton(confirmText_, this);
  confirm_->setObjectName(QStringLiteral("appLockDialogConfirm"));
  confirm_->setAutoDefault(false);
  // Keeps a least width for the button when setBusy() empties its text.
  confirm_->setMinimumWidth(96);
  pressOnEnter(confirm_);
  setButtonRole(confirm_, ButtonRole::dialogConfirm);
  spinner_ = BusySpinner::insideButton(confirm_, Qt::white);
  connect(confirm_, &QPushButton::clicked, this, [this] { submit(); });
  actions->addWidget(confirm_);
  layout->addLayout(actions);
}

// isHidden() looks at the label's own flag, so the text is reported even while the dialog itself
// is not on screen.
QString AppLockFormDialog::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

void AppLockFormDialog::reject() {
  // QDialog sends Escape and the window's close button through reject() too, so this one check
  // holds the dialog open for them as well as for Cancel.
  if (busy_) return;
  QDialog::reject();
}

void AppLockFormDialog::addInput(QWidget* input) { inputs_ << input; }

void AppLockFormDialog::setBusy(bool busy) {
  // A flag, not a count: a single setBusy(false) ends the busy state however often it was set.
  busy_ = busy;
  for (QWidget* input : inputs_) input->setEnabled(!busy);
  cancel_->setEnabled(!busy);
  confirm_->setEnabled(!busy);
  confirm_->setText(busy ? QString() : confirmText_);
  spinner_->setVisible(busy);
}

void AppLockFormDialog::showError(const QString& message) {
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
}
