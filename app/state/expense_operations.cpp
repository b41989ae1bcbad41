/*
 * Saves, soft-deletes, restores and reverts factory expense sheets, keeping the held list and
 * local storage in step. The public coroutines settle who may act and hand a local step to the
 * write frame. That step gets a WriteContext, commits the row to storage, and then changes the
 * held list, announces the change and asks for a cloud sync. Saves and reverts share saveWithin,
 * while deletes have a step of their own. Steps carry an id or a copy of the sheet, because a
 * pointer into the held list may go stale across an await.
 */
#include "state/expense_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "domain/validators.h"
#include "state/app_state.h"
#include "state/held_records.h"
#include "state/restore_on_failure.h"
#include "state/staff_edit_stamp.h"
#include "state/write_rights.h"
#include "store/local_storage_service.h"
#include "sync/row_codec.h"

namespace {

const QString kExpenseKind = QStringLiteral("expense");

}  // namespace

FactoryExpense* ExpenseOperations::findAny(const QString& expenseId) {
  return findHeld(state_.factoryExpenses, &FactoryExpense::factoryExpenseId, expenseId, true);
}

FactoryExpense* ExpenseOperations::findLive(const QString& expenseId) {
  return findHeld(state_.factoryExpenses, &FactoryExpense::factoryExpenseId, expenseId);
}

// ---- Save ----

Task<> ExpenseOperations::addFactoryExpense(FactoryExpense expense, std::optional<WriteContext> within) {
  // Inside another write the running write has already applied its rules.
  const bool staffRule = !within.has_value();
  LocalStep step = [this, expense, staffRule](WriteContext context) {
    return saveLocal(std::move(context), expense, staffRule);
  };
  co_await state_.writes().direct(std::move(within), std::move(step));
}

Task<> ExpenseOperations::saveLocal(WriteContext write, FactoryExpense expense, bool staffRule) {
  saveWithin(write, std::move(expense), staffRule);
  state_.notifyExpenseChanged();
  state_.requestCloudSync();
  co_return;
}

// Everything that can refuse the sheet runs before the commit, so a throw leaves both storage and
// the held list as they were.
void ExpenseOperations::saveWithin(const WriteContext& write, FactoryExpense expense, bool staffRule) {
  WriteFrame& frame = state_.writes();
  const FactoryExpense* held = findLive(expense.factoryExpenseId);
  if (staffRule && held && frame.requireEmployeeOwnershipOrOwner(*held, kExpenseKind)) {
    // A nonzero status means a request is already open, so it is carried over instead of being
    // stamped afresh by this further edit.
    if (held->reviewStatus != 0) carryReviewRequest(expense, *held);
    else stampNewPendingEdit(frame, expense, *held);
  }
  frame.requirePermission(PermissionKeys::kExpensesCreate);
  // One bad amount rejects the whole sheet. A line without a value passes, and a line flagged
  // deleted is still checked.
  for (const ExpenseLine& line : expense.lines)
    if (line.expenseValue)
      if (std::optional<QString> problem = Validators::validateAmount(*line.expenseValue, QStringLiteral("Expense value")))
        throw ArgumentError(*problem);
  expense.updatedAt = DateTime::now();

  // Matches deleted sheets too, unlike findLive above: saving over a deleted id must replace it in
  // place, or the list would hold two sheets with one id.
  qsizetype index = -1;
  for (qsizetype i = 0; i < state_.factoryExpenses.size(); ++i)
    if (state_.factoryExpenses[i].factoryExpenseId == expense.factoryExpenseId) {
      index = i;
      break;
    }
  // A direct write records no actor: a staff user's new sheet names its creator here.
  if (index < 0 && !expense.createdByUserId) {
    if (const QString staff = frame.staffUserIdOrEmpty(); !staff.isEmpty()) expense.createdByUserId = staff;
  }
  // Must come before the commit, which writes `expense` as it stands.
  if (index >= 0) carryCreator(expense, state_.factoryExpenses[index]);
  // Storage goes first, and `expense` is moved from only afterwards. The append below may relocate
  // the list, so `held` must not be used past this point.
  write.commit([&] { state_.storage().upsertFactoryExpense(expense); });
  if (index < 0) state_.factoryExpenses.append(std::move(expense));
  else state_.factoryExpenses[index] = std::move(expense);
}

// ---- Delete ----

Task<> ExpenseOperations::deleteFactoryExpense(QString expenseId, std::optional<WriteContext> within) {
  // Without a running write, a missing or already deleted sheet ends here and a staff user's
  // delete becomes a request. Inside one, these checks are skipped and deleteLocal decides.
  WriteFrame& frame = state_.writes();
  LocalStep step = [this, expenseId](WriteContext context) { return deleteLocal(std::move(context), expenseId); };
  if (!within) {
    const FactoryExpense* held = findAny(expenseId);
    if (!held || held->deleted) co_return;
    if (frame.requireEmployeeOwnershipOrOwner(*held, kExpenseKind)) {
      EngineWrite request = frame.pendingDeleteRequest<FactoryExpense>(
          QStringLiteral("expense.review"), QStringLiteral("expense:") + expenseId,
          [this, expenseId] { return findLive(expenseId); },
          [this](FactoryExpense& expense) { state_.storage().upsertFactoryExpense(expense); },
          [this] { state_.notifyExpenseChanged(); });
      co_await frame.submit(std::nullopt, std::move(request));
      co_return;
    }
  }
  co_await frame.direct(std::move(within), std::move(step), WriteRoom::reserve);
}

Task<> ExpenseOperations::deleteLocal(WriteContext write, QString expenseId) {
  // Looked up again by id, since the sheet may have changed or gone while the write waited its
  // turn.
  const FactoryExpense* held = findAny(expenseId);
  if (!held || held->deleted) co_return;
  state_.writes().requirePermission(PermissionKeys::kExpensesDelete);
  const DateTime now = DateTime::now();
  // The flags go on a copy, so if the commit throws, the held sheet is still live.
  FactoryExpense expense = *held;
  expense.deleted = true;
  expense.deletedAt = now;
  expense.updatedAt = now;
  write.commit([&] { state_.storage().upsertFactoryExpense(expense); });
  *findAny(expenseId) = std::move(expense);
  state_.notifyExpenseChanged();
  state_.requestCloudSync();
}

// ---- Review decisions ----

Task<> ExpenseOperations::restoreExpense(QString expenseId) {
  // The lookup below uses findAny so that a sheet already flagged deleted can still be found.
  requireReviewAuthority(state_);
  // Named before the await: GCC 12 destroys a lambda made inside a co_await expression twice.
  std::function<FactoryExpense*()> find = [this, expenseId] { return findAny(expenseId); };
  std::function<void(FactoryExpense&)> save = [this](FactoryExpense& expense) {
    state_.storage().upsertFactoryExpense(expense);
  };
  std::function<void()> notify = [this] { state_.notifyExpenseChanged(); };
  co_await state_.writes().restoreEntityPending<FactoryExpense>(std::nullopt, std::move(find), std::move(save),
                                                                std::move(notify));
}

// Saves the snapshot taken before the edit as the sheet's new content. An unknown id does nothing;
// a snapshot that can't be decoded throws before any write starts.
Task<> ExpenseOperations::revertExpenseEdit(QString expenseId) {
  requireReviewAuthority(state_);
  const FactoryExpense* held = findAny(expenseId);
  if (!held) co_return;
  FactoryExpense restored =
      decodeRow<FactoryExpense>(WriteFrame::decodeSnapshotOrThrow(held->preEditSnapshotJson, kExpenseKind));
  // Forces the requested id, so that saveWithin replaces this very sheet whatever id the snapshot
  // carries.
  restored.factoryExpenseId = expenseId;
  LocalStep step = [this, restored](WriteContext context) { return revertLocal(std::move(context), restored); };
  co_await state_.writes().direct(std::nullopt, std::move(step), WriteRoom::reserve);
}

Task<> ExpenseOperations::revertLocal(WriteContext write, FactoryExpense restored) {
  // Clears the review state before the save, so the stored row is no longer under review. Passing
  // false then skips the staff rule, which could stamp the reverted sheet as another pending edit.
  WriteFrame::leaveReview(restored);
  saveWithin(write, std::move(restored), false);
  state_.notifyExpenseChanged();
  state_.requestCloudSync();
  co_return;
}
