/*
 * Shows a review as a row with a chip and two buttons, and runs the action behind a pressed
 * button. setReview() keeps the status and the kind of session and derives from them what is
 * visible and how it reads; the second button looks at the kept status when pressed to choose
 * between revert and reject. A press goes through runAction() to the coroutine run(), which keeps
 * running_ set while it awaits the action. updateButtons() turns that flag into the enabled state
 * of both buttons.
 */
#include "ui/access/review_controls.h"

#include "async/spawn.h"
#include "base/errors.h"
#include "records/review_status.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"
#include "flows/error_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

const QColor kRed(theme_colors::kRed);
const QColor kOrange(theme_colors::kOrange);
const QColor kGreen(theme_colors::kGreen600);

// Works on its own copy, so the shared colour constants stay opaque. The opacity from 0 to 1
// becomes a rounded alpha from 0 to 255: 0.06 gives 15.3 and so 15, 0.07 gives 17.85 and so 18.
QColor withOpacity(QColor colour, double opacity) {
  colour.setAlpha(qRound(opacity * 255));
  return colour;
}

QToolButton* reviewButton(const QString& objectName, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setIconSize(QSize(22, 22));
  button->setCursor(Qt::PointingHandCursor);
  pressOnEnter(button);
  return button;
}

}  // namespace

std::optional<QColor> reviewTint(int reviewStatus) {
  if (isPendingDelete(reviewStatus)) return withOpacity(kRed, 0.06);
  if (isPendingEdit(reviewStatus)) return withOpacity(kOrange, 0.07);
  return std::nullopt;
}

ReviewControls::ReviewControls(Actions actions, SnackBarHost& snackBars, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), snackBars_(snackBars) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  confirm_ = reviewButton(QStringLiteral("reviewConfirm"), this);
  confirm_->setIcon(Icons::icon(QStringLiteral("check_circle"), kGreen, 22));
  second_ = reviewButton(QStringLiteral("reviewReject"), this);
  chip_ = new QLabel(this);
  chip_->setObjectName(QStringLiteral("reviewChip"));
  setChipRole(chip_, ChipRole::pendingReview);
  layout->addWidget(chip_);
  layout->addWidget(confirm_);
  layout->addWidget(second_);
  connect(confirm_, &QToolButton::clicked, this, [this] { runAction(actions_.onConfirm); });
  connect(second_, &QToolButton::clicked, this, [this] {
    runAction(isPendingEdit(reviewStatus_) ? actions_.onRevert : actions_.onReject);
  });
  // shown_ is still false here, so this call gets past the early return although 0 and false equal
  // the fields' defaults. It hides the whole widget until a status under review is set.
  setReview(0, false);
}

void ReviewControls::setReview(int reviewStatus, bool staffSession) {
  if (shown_ && reviewStatus == reviewStatus_ && staffSession == staffSession_) return;
  shown_ = true;
  reviewStatus_ = reviewStatus;
  staffSession_ = staffSession;
  const bool underReview = isPendingDelete(reviewStatus) || isPendingEdit(reviewStatus);
  const bool deleting = isPendingDelete(reviewStatus);
  chip_->setVisible(underReview && staffSession);
  chip_->setText(deleting ? QStringLiteral("Pending delete") : QStringLiteral("Pending edit"));
  confirm_->setVisible(underReview && !staffSession);
  // A pending edit without a revert has no second decision: restoring it would keep the edit, which
  // is what confirming does, so a "Revert edit" button would promise what it cannot do.
  second_->setVisible(underReview && !staffSession && (deleting || bool(actions_.onRevert)));
  confirm_->setToolTip(deleting ? QStringLiteral("Confirm deletion") : QStringLiteral("Confirm edit"));
  second_->setToolTip(deleting ? QStringLiteral("Restore") : QStringLiteral("Revert edit"));
  second_->setIcon(Icons::icon(deleting ? QStringLiteral("restore") : QStringLiteral("undo"), kOrange, 22));
  setVisible(underReview);
  // The review may change while an action runs; newly shown buttons then stay disabled until it
  // ends.
  updateButtons();
}

void ReviewControls::runAction(const Action& action) {
  if (running_ || !action) return;
  spawn(run(action));
}

// Takes the action by value: runAction() passes a reference into actions_, which would dangle if
// the widget were destroyed during the await.
Task<> ReviewControls::run(Action action) {
  QPointer<ReviewControls> self(this);
  SnackBarHost& snackBars = snackBars_;
  running_ = true;
  updateButtons();
  std::optional<QString> failure;
  try {
    co_await action();
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::full);
  }
  // The widget may have gone during the await. Its members must not be touched then, and a failure
  // is dropped.
  if (!self) co_return;
  running_ = false;
  updateButtons();
  if (failure) snackBars.showMessage(*failure);
}

void ReviewControls::updateButtons() {
  confirm_->setEnabled(!running_);
  second_->setEnabled(!running_);
}
