/*
 * Runs the delete, confirm and restore decisions on a sale as coroutines over a SaleCardHost. Each
 * stored-sale write goes through runBusy, and the page is held in a QPointer that is tested again
 * after the wait. A sale that goes leaves through host->cardDeleted with the outcome unchanged, as
 * no card is left to refresh; changed tells the caller to show the sale anew.
 */
#include "ui/sales/sale_decisions.h"

#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/page.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/sales/sale_card_rules.h"
#include "ui/sales/sale_texts.h"

#include <QPointer>

namespace {

using DecisionOutcome = SaleDecisions::Outcome;

// Hands its result back through the shared outcome, because a Task<> returns no value to runBusy.
// The outcome stays unchanged on a refusal, a cancel and an outright delete.
Task<> deleteStoredSale(SaleCardHost* host, SaleCardHolderPtr holder, std::shared_ptr<DecisionOutcome> outcome) {
  QPointer<Page> page(host->page());
  AppState& state = host->services().state;
  SnackBarHost& snackBars = host->services().snackBars;
  if (!state.writes().canEmployeeModify(holder->sale())) {
    snackBars.showMessage(SaleTexts::kOnlyOwnSales);
    co_return;
  }
  // Read before the awaits, so the question's wording and the branch after the delete follow the
  // same answer.
  const bool own = state.writes().isOwnRecord(holder->sale());
  const qint64 receiptNo = holder->sale().receiptNo;
  DialogDescription question{
      .title = own ? SaleTexts::kRequestDeletion : SaleTexts::kDeleteSale,
      .text = own ? SaleTexts::requestDeletionQuestion(receiptNo) : SaleTexts::deleteSaleQuestion(receiptNo),
      .icon = DialogIcon::Warning,
      .actions = {{SaleTexts::kCancel, false},
                  {own ? SaleTexts::kRequest : SaleTexts::kDelete, true, DialogActionRole::Destructive}}};
  const QVariant answer = co_await host->services().dialogs.show(question);
  // An invalid QVariant converts to false, so an answer without a value counts as a cancel.
  if (!page || !answer.toBool()) co_return;
  co_await state.saleOperations.deleteSale(holder->sale().saleId);
  if (own) {
    // A staff user's delete waits for the owner: it must not read as done.
    snackBars.showMessage(SaleTexts::kDeletionSentForApproval);
    *outcome = DecisionOutcome::changed;
    co_return;
  }
  if (page) host->cardDeleted(holder);
}

}  // namespace

Task<SaleDecisions::Outcome> SaleDecisions::deleteSale(SaleCardHost* host, SaleCardHolderPtr holder) {
  if (SaleCardRules::liveLines(holder->sale()).isEmpty()) {
    // Never saved: nothing is stored, the card just goes.
    host->cardDeleted(holder);
    co_return Outcome::unchanged;
  }
  QPointer<Page> page(host->page());
  auto outcome = std::make_shared<Outcome>(Outcome::unchanged);
  // The result of runBusy is not needed: a delete that fails never reaches the line that sets the
  // outcome to changed.
  co_await runBusy(page, &host->services().snackBars, deleteStoredSale(host, holder, outcome),
                   RefusalForm::argumentMessage);
  co_return page ? *outcome : Outcome::unchanged;
}

Task<SaleDecisions::Outcome> SaleDecisions::confirmReview(SaleCardHost* host, SaleCardHolderPtr holder) {
  if (!WriteFrame::isPendingReviewRecord(holder->sale())) co_return Outcome::unchanged;
  QPointer<Page> page(host->page());
  // Kept from before the write, because the branch after the await needs the kind of review the
  // sale was in then.
  const bool pendingDelete = WriteFrame::isPendingDeleteRecord(holder->sale());
  SaleOperations& sales = host->services().state.saleOperations;
  Task<> decision = pendingDelete ? sales.confirmSaleDelete(holder->sale().saleId) : sales.confirmSaleEdit(holder->sale().saleId);
  // The await is the left operand, so the page is tested only once the decision has finished.
  if (!co_await runBusy(page, &host->services().snackBars, std::move(decision), RefusalForm::full) || !page)
    co_return Outcome::unchanged;
  // A confirmed edit keeps its card, which shows the sale anew; a confirmed delete takes the card
  // away below.
  if (!pendingDelete) co_return Outcome::changed;
  host->cardDeleted(holder);
  co_return Outcome::unchanged;
}

Task<SaleDecisions::Outcome> SaleDecisions::restoreOrRevertReview(SaleCardHost* host, SaleCardHolderPtr holder) {
  if (!WriteFrame::isPendingReviewRecord(holder->sale())) co_return Outcome::unchanged;
  QPointer<Page> page(host->page());
  const QString saleId = holder->sale().saleId;
  SaleOperations& sales = host->services().state.saleOperations;
  // A pending delete is restored and any other pending change reverted; both keep the card, so
  // success is always changed.
  Task<> decision =
      WriteFrame::isPendingDeleteRecord(holder->sale()) ? sales.restoreSale(saleId) : sales.revertSaleEdit(saleId);
  if (!co_await runBusy(page, &host->services().snackBars, std::move(decision), RefusalForm::full) || !page)
    co_return Outcome::unchanged;
  co_return Outcome::changed;
}
