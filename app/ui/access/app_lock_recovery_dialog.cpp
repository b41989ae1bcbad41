/*
 * Asks for one secret and hands it to the controller: a recovery code goes to recoverOffline(), a
 * cloud password to recoverCloudOwner(). submit() disables the inputs, runs the call in a
 * coroutine and then either accepts the dialog or shows why it failed and lets the person try
 * again. submitting_ is the shared guard: while it is set, a second submit and a cancel are both
 * ignored.
 */
#include "ui/access/app_lock_recovery_dialog.h"

#include "access/app_lock_controller.h"
#include "async/spawn.h"
#include "ui/access/busy_spinner.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/icons.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

struct RecoveryTexts {
  QString title;
  QString explanation;
  QString field;
  QString confirm;
  QString refused;  // when the lock gives no message of its own
};

RecoveryTexts textsFor(AppLockRecoveryDialog::Kind kind) {
  if (kind == AppLockRecoveryDialog::Kind::recoveryCode)
    return {QStringLiteral("Recover App Lock"),
            QStringLiteral("Enter the recovery code shown when this lock was created."),
            QStringLiteral("Recovery code"), QStringLiteral("Recover"), QStringLiteral("Invalid recovery code.")};
  return {QStringLiteral("Reset App Lock"), QStringLiteral("Enter your cloud account password to reset the app lock."),
          QStringLiteral("Cloud password"), QStringLiteral("Reset"), QStringLiteral("Unable to reset app lock.")};
}

}  // namespace

AppLockRecoveryDialog::AppLockRecoveryDialog(Kind kind, AppLockController& controller, QWidget* parent)
    : QDialog(parent), kind_(kind), controller_(controller) {
  const RecoveryTexts texts = textsFor(kind);
  setObjectName(QStringLiteral("appLockRecoveryDialog"));
  setWindowTitle(texts.title);
  setModal(true);
  setMinimumWidth(380);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(12);
  auto* title = new QLabel(texts.title, this);
  QFont titleFont = scaledFont(title->font(), 1.3);
  titleFont.setBold(true);
  title->setFont(titleFont);
  layout->addWidget(title);
  auto* explanation = new QLabel(texts.explanation, this);
  explanation->setWordWrap(true);
  layout->addWidget(explanation);

  auto* label = new QLabel(texts.field, this);
  layout->addWidget(label);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("recoveryField"));
  field_->setAccessibleName(texts.field);
  label->setBuddy(field_);
  if (kind == Kind::recoveryCode) {
    // Only a hint to on-screen keyboards: lower case can still be typed, and submit() passes the
    // text on unchanged.
    field_->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
  } else {
    field_->setEchoMode(QLineEdit::Password);
    setFieldRole(field_, FieldRole::password);
    field_->addAction(Icons::icon(QStringLiteral("lock"), QColor(theme_colors::kGrey700)), QLineEdit::LeadingPosition);
  }
  connect(field_, &QLineEdit::returnPressed, this, &AppLockRecoveryDialog::submit);
  layout->addWidget(field_);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("recoveryError"));
  error_->setWordWrap(true);
  setTextRole(error_, TextRole::errorText);
  error_->hide();
  layout->addWidget(error_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  // QDialog would otherwise let Enter press an auto-default button, and Cancel comes first; Enter
  // in the field is to go to submit() alone. The confirm button is set the same way.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &AppLockRecoveryDialog::reject);
  buttons->addWidget(cancel_);
  confirmText_ = texts.confirm;
  confirm_ = new QPushButton(confirmText_, this);
  confirm_->setObjectName(QStringLiteral("confirmButton"));
  confirm_->setAutoDefault(false);
  confirm_->setMinimumWidth(96);
  setButtonRole(confirm_, ButtonRole::lockSubmit);
  spinner_ = BusySpinner::insideButton(confirm_, Qt::white);
  connect(confirm_, &QPushButton::clicked, this, &AppLockRecoveryDialog::submit);
  buttons->addWidget(confirm_);
  layout->addLayout(buttons);
}

// isHidden() tells whether the label itself was hidden; isVisible() would also be false while the
// dialog is not shown yet.
QString AppLockRecoveryDialog::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

// Escape and the window's close button end here as well as Cancel, so during a running call the
// dialog stays open until the result is in.
void AppLockRecoveryDialog::reject() {
  if (submitting_) return;
  QDialog::reject();
}

void AppLockRecoveryDialog::submit() {
  if (submitting_) return;
  // Set before the coroutine is started, so a second Enter or click returns at the top.
  setSubmitting(true);
  showError(QString());
  const QString typed = field_->text();
  spawn([self = QPointer<AppLockRecoveryDialog>(this), typed]() -> Task<> {
    // What the code needs right after the await is taken from the dialog first, since the dialog
    // may be deleted while the call runs.
    AppLockController& controller = self->controller_;
    const QString refused = textsFor(self->kind_).refused;
    const bool cloud = self->kind_ == Kind::cloudPassword;
    bool right = false;
    QString failure;
    try {
      // Chosen before the await: GCC 12 mishandles a co_await inside a conditional expression.
      Task<bool> recovering = cloud ? controller.recoverCloudOwner(typed) : controller.recoverOffline(typed);
      right = co_await std::move(recovering);
      // The controller's own message goes first; a refused recovery code without one gives
      // "Invalid recovery code."
      if (!right) failure = controller.error().value_or(refused);
    } catch (const std::exception& e) {
      // A failed key derivation or store write: the person may try again or close the dialog.
      failure = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    self->setSubmitting(false);
    if (right) {
      self->accept();
      co_return;
    }
    self->showError(failure);
  });
}

void AppLockRecoveryDialog::setSubmitting(bool submitting) {
  submitting_ = submitting;
  field_->setEnabled(!submitting);
  cancel_->setEnabled(!submitting);
  confirm_->setEnabled(!submitting);
  // confirmText_ brings the label back after the spinner had the button to itself.
  confirm_->setText(submitting ? QString() : confirmText_);
  spinner_->setVisible(submitting);
}

void AppLockRecoveryDialog::showError(const QString& message) {
  error_->setText(message);
  // An empty message hides the label, so the layout gives it no room.
  error_->setVisible(!message.isEmpty());
}
