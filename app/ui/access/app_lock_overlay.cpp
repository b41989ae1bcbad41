/*
 * Builds the lock card once and leaves what changes on it mostly to refresh(), which the
 * controller's listener, the timer and the show event all lead to. unlock() and openRecovery()
 * start coroutines that hold their widget by QPointer, since the screen may be deleted during the
 * await. A right answer is not acted on here: the controller then counts as unlocked, and
 * AppLockGate takes the screen away.
 */
#include "ui/access/app_lock_overlay.h"

#include "access/app_lock_controller.h"
#include "access/auth_service.h"
#include "async/spawn.h"
#include "state/session_scope.h"
#include "ui/access/app_lock_recovery_dialog.h"
#include "ui/access/busy_spinner.h"
#include "ui/access/centred_row.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/icons.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCardMaxWidth = 420;

}  // namespace

AppLockOverlay::AppLockOverlay(AppLockController& controller, const AuthService& auth, const SessionScope& scope,
                               DialogPresenter& dialogs, QWidget* parent)
    : Page(parent), controller_(controller), auth_(auth), scope_(scope), dialogs_(dialogs) {
  setObjectName(QStringLiteral("appLockOverlay"));
  setSurfaceRole(this, SurfaceRole::lockGround);

  auto* card = new QWidget(this);
  card->setObjectName(QStringLiteral("lockCard"));
  setSurfaceRole(card, SurfaceRole::floatingCard);
  card->setMaximumWidth(kCardMaxWidth);
  // Maximum keeps the card no taller than its content; the stretches above and below take the
  // rest.
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);
  outer->addStretch(1);
  outer->addLayout(centredRow(card));
  outer->addStretch(1);

  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(28, 28, 28, 28);
  column->setSpacing(14);

  auto* symbol = new QLabel(card);
  symbol->setPixmap(Icons::icon(QStringLiteral("lock"), QColor(theme_colors::kBlue700), 56)
                        .pixmap(QSize(56, 56), devicePixelRatioF()));
  symbol->setAlignment(Qt::AlignCenter);
  column->addWidget(symbol);
  auto* title = new QLabel(QStringLiteral("App Locked"), card);
  title->setObjectName(QStringLiteral("lockTitle"));
  title->setAlignment(Qt::AlignCenter);
  QFont titleFont = scaledFont(title->font(), 1.6);
  titleFont.setBold(true);
  title->setFont(titleFont);
  column->addWidget(title);

  auto* label = new QLabel(QStringLiteral("PIN or password"), card);
  column->addWidget(label);
  secret_ = new QLineEdit(card);
  secret_->setObjectName(QStringLiteral("secretField"));
  secret_->setAccessibleName(QStringLiteral("PIN or password"));
  secret_->setEchoMode(QLineEdit::Password);
  setFieldRole(secret_, FieldRole::secret);
  label->setBuddy(secret_);
  eye_ = secret_->addAction(Icons::icon(QStringLiteral("visibility"), QColor(theme_colors::kGrey700)),
                            QLineEdit::TrailingPosition);
  eye_->setObjectName(QStringLiteral("showSecretAction"));
  connect(eye_, &QAction::triggered, this, &AppLockOverlay::toggleHiding);
  connect(secret_, &QLineEdit::returnPressed, this, [this] {
    // unlock() makes no such check of its own: the button is guarded by being disabled in
    // refresh(), the Enter key by this test.
    if (!inputDisabled()) unlock();
  });
  column->addWidget(secret_);

  busyBar_ = new QProgressBar(card);
  busyBar_->setObjectName(QStringLiteral("busyBar"));
  busyBar_->setRange(0, 0);
  busyBar_->setTextVisible(false);
  busyBar_->setMaximumHeight(4);
  column->addWidget(busyBar_);

  message_ = new QLabel(card);
  message_->setObjectName(QStringLiteral("lockMessage"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  setTextRole(message_, TextRole::errorText);
  column->addWidget(message_);

  unlock_ = new QPushButton(QStringLiteral("Unlock"), card);
  unlock_->setObjectName(QStringLiteral("unlockButton"));
  unlock_->setIcon(Icons::icon(QStringLiteral("lock_open"), Qt::white));
  unlock_->setMinimumHeight(44);
  setButtonRole(unlock_, ButtonRole::lockSubmit);
  pressOnEnter(unlock_);
  unlockSpinner_ = BusySpinner::insideButton(unlock_, Qt::white);
  connect(unlock_, &QPushButton::clicked, this, &AppLockOverlay::unlock);
  column->addWidget(unlock_);

  recovery_ = new QPushButton(card);
  recovery_->setObjectName(QStringLiteral("recoveryLink"));
  recovery_->setFlat(true);
  recovery_->setCursor(Qt::PointingHandCursor);
  setButtonRole(recovery_, ButtonRole::recoveryLink);
  pressOnEnter(recovery_);
  connect(recovery_, &QPushButton::clicked, this, &AppLockOverlay::openRecovery);
  column->addWidget(recovery_, 0, Qt::AlignHCenter);

  // Runs for the whole life of the screen, not just during a cooldown: offline mode and the
  // signed-in user are read in refresh() too, and a change there shows within about a second.
  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, &AppLockOverlay::refresh);
  tick_.start();
  controller_.addListener(this, [this] { refresh(); });
  refresh();
}

// The same two conditions as in refresh(); keep both in step, or the field could look open while
// Enter does nothing.
bool AppLockOverlay::inputDisabled() const {
  return controller_.busy() || remainingCooldown(controller_.failureState(), Clock::now()).has_value();
}

void AppLockOverlay::refresh() {
  const bool busy = controller_.busy();
  const std::optional<std::int64_t> cooldown = remainingCooldown(controller_.failureState(), Clock::now());
  const bool disabled = busy || cooldown.has_value();

  secret_->setEnabled(!disabled);
  busyBar_->setVisible(busy);
  // The countdown goes before the controller's error; with neither, the text is empty and the
  // label is hidden.
  if (cooldown) message_->setText(cooldownMessage(*cooldown));
  else message_->setText(controller_.error().value_or(QString()));
  message_->setVisible(!message_->text().isEmpty());

  unlock_->setEnabled(!disabled);
  unlock_->setText(busy ? QString() : QStringLiteral("Unlock"));
  unlock_->setIcon(busy ? QIcon() : Icons::icon(QStringLiteral("lock_open"), Qt::white));
  unlockSpinner_->setVisible(busy);

  // Kept in link_ so that openRecovery() opens the dialog that the visible text promised.
  link_ = lockRecoveryLink(scope_.offlineMode, auth_.currentUser() != nullptr, auth_.isQRUser());
  recovery_->setVisible(link_ != LockRecoveryLink::none);
  recovery_->setText(link_ == LockRecoveryLink::recoveryCode ? QStringLiteral("Forgot PIN? Use recovery code")
                                                             : QStringLiteral("Forgot PIN? Reset with cloud password"));
  // Only a running check blocks recovery: during a cooldown the link still works, so someone who
  // forgot the PIN need not wait.
  recovery_->setEnabled(!busy);
}

void AppLockOverlay::toggleHiding() {
  hidingText_ = !hidingText_;
  secret_->setEchoMode(hidingText_ ? QLineEdit::Password : QLineEdit::Normal);
  // The icon stands for what a press will do, not for the present state: `visibility` while the
  // text is hidden.
  eye_->setIcon(Icons::icon(hidingText_ ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                            QColor(theme_colors::kGrey700)));
}

void AppLockOverlay::unlock() {
  // Taken now and captured by value, so the check uses the text as it was at the press, whatever
  // happens to the field later.
  const QString typed = secret_->text();
  spawn([self = QPointer<AppLockOverlay>(this), typed]() -> Task<> {
    bool right = false;
    try {
      right = co_await self->controller_.verifyUnlock(typed);
    } catch (const std::exception& e) {
      // The check itself failed: the screen stays as it was, the typed text kept.
      qWarning("AppLockOverlay: the unlock check failed: %s", e.what());
      co_return;
    }
    // A right answer can get this screen removed and deleted before the coroutine goes on, so no
    // member may be touched before this test.
    if (!self) co_return;
    self->secret_->clear();
    // Comes before the focus: the field may have been disabled during the check, which drops its
    // focus, and a disabled field cannot take it back. If the wrong answer started a cooldown, the
    // field stays disabled and the focus is left alone.
    self->refresh();
    if (!right && !self->inputDisabled()) self->secret_->setFocus();
  });
}

void AppLockOverlay::openRecovery() {
  const auto kind = link_ == LockRecoveryLink::recoveryCode ? AppLockRecoveryDialog::Kind::recoveryCode
                                                            : AppLockRecoveryDialog::Kind::cloudPassword;
  auto* dialog = new AppLockRecoveryDialog(kind, controller_, this);
  // The dialog is a child of this screen and dies with it, hence the QPointer; the presenter is
  // captured on its own so that nothing here reads the screen after the await.
  spawn([dialog = QPointer<AppLockRecoveryDialog>(dialog), &dialogs = dialogs_]() -> Task<> {
    co_await dialogs.show(dialog.data());
    if (dialog) dialog->deleteLater();
  });
}

Task<bool> AppLockOverlay::maybeLeave() { co_return false; }

void AppLockOverlay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
  secret_->setFocus();
}
