/*
 * Runs one decision per record id at a time and picks the operation that a card's action stands
 * for. The id sits in deciding_ while the task is awaited, and changed_ is called after each
 * change of that set, so the listener can read isDeciding() at once.
 */
#include "ui/access/review_decisions.h"

#include "records/review_status.h"
#include "ui/access/review_card_parts.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"

#include <optional>

ReviewDecisions::ReviewDecisions(SnackBarHost& snackBars, std::function<void()> changed, QObject* parent)
    : QObject(parent), snackBars_(snackBars), changed_(std::move(changed)) {}

Task<> ReviewDecisions::run(QString id, Task<> decision) {
  if (deciding_.contains(id)) co_return;
  QPointer<ReviewDecisions> self(this);
  deciding_.insert(id);
  changed_();
  std::optional<QString> failure;
  try {
    co_await std::move(decision);
  } catch (const std::exception& error) {
    failure = refusalText(error, RefusalForm::full);
  }
  if (!self) co_return;
  deciding_.remove(id);
  changed_();
  if (failure) snackBars_.showMessage(*failure);
}

// Any action but kConfirm counts as a reject, and any status but a pending delete is treated as a
// pending edit.
Task<> reviewDecision(const QString& action, int reviewStatus, const ReviewOperations& operations) {
  const bool confirm = action == ReviewCardActions::kConfirm;
  if (isPendingDelete(reviewStatus)) return confirm ? operations.remove() : operations.restore();
  return confirm ? operations.restore() : operations.revert();
}
