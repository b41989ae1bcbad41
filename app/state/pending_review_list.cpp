/*
 * Gathers the records of eight kinds that await a review decision into one list whose entries
 * carry their decisions as callable actions. allPendingReviews runs collect once for each kind,
 * giving it a title and a function that names the kind's operations; collect filters the records
 * and picks the actions that suit the request. Each action is wrapped by decision, so the right to
 * decide is checked when the action runs, not when the list is built. The changes themselves are
 * made by the operations objects in AppState.
 */
#include "state/pending_review_list.h"

#include "base/number_text.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "state/review_rights.h"

namespace {

using Action = PendingReviewEntry::Action;

// The operations that decide on one record of a kind.
struct Decisions {
  // collect uses either confirmDelete or confirmEdit, depending on the record's review status, so
  // a kind has to fill in both.
  QString recordId{};
  Action confirmDelete{};
  Action confirmEdit{};
  Action reject{};
  // Left empty by a kind that cannot undo an edit; collect then offers no revert.
  std::optional<Action> revert{};
};

// A free coroutine, so its arguments are kept in its own frame and the operation stays alive
// during the await even if the entry that started it is gone. The session and scope are only
// pointed to and must outlive the task. When the rights check throws, the operation is never
// called.
Task<> decide(const StateSession* session, const SessionScope* scope, Action operation) {
  requireReviewDecisionRights(*session, *scope);
  co_await operation();
}

// Appends an entry for every live record of `records` under review.
template <class R, class Title, class DecisionsOf, class Guard>
void collect(QList<PendingReviewEntry>& entries, const QList<R>& records, const QString& kind, Title title,
             DecisionsOf decisionsOf, Guard guarded) {
  for (const R& record : records) {
    if (record.deleted) continue;
    const bool pendingDelete = isPendingDelete(record.reviewStatus);
    // The decisions are built only after this test, so records under no review cost no more than a
    // status check.
    if (!pendingDelete && !isPendingEdit(record.reviewStatus)) continue;
    const Decisions decisions = decisionsOf(record);
    PendingReviewEntry entry{.kind = kind,
                             .recordId = decisions.recordId,
                             .title = title(record),
                             .pendingByDeviceName = record.pendingByDeviceName,
                             .pendingAt = record.pendingAt,
                             .reviewStatus = record.reviewStatus,
                             .onConfirm = guarded(pendingDelete ? decisions.confirmDelete : decisions.confirmEdit),
                             .onReject = guarded(decisions.reject),
                             .onRevert = std::nullopt};
    // A record with status 2 whose kind has a revert gets three actions; one with status 1 gets
    // two, even if its kind could revert an edit.
    if (!pendingDelete && decisions.revert) entry.onRevert = guarded(*decisions.revert);
    entries.append(std::move(entry));
  }
}

// For the kinds whose pending edit is confirmed by ending the review with the edited values.
Decisions restoring(QString id, Action remove, Action restore, std::optional<Action> revert) {
  // Confirming and rejecting an edit run the same operation here, and both keep the edited values;
  // only the revert brings the old ones back. `restore` is used twice, so it is copied and must
  // not be moved into the first field.
  return Decisions{.recordId = std::move(id),
                   .confirmDelete = std::move(remove),
                   .confirmEdit = restore,
                   .reject = restore,
                   .revert = revert};
}

QString numbered(const QString& prefix, std::int64_t receiptNo) { return prefix + QString::number(receiptNo); }

}  // namespace

// Captures the two pointers instead of `this`, so an action still works after the
// PendingReviewList that made it is gone, as long as the session and the state live on.
PendingReviewEntry::Action PendingReviewList::decision(Action operation) const {
  const StateSession* session = &session_;
  const SessionScope* scope = &state_;
  return [session, scope, operation] { return decide(session, scope, operation); };
}

QList<PendingReviewEntry> PendingReviewList::allPendingReviews() const {
  QList<PendingReviewEntry> entries;
  // The actions below capture this pointer by value; capturing a reference to the local would
  // leave it dangling once the list is returned.
  AppState* state = &state_;
  const auto guarded = [this](Action operation) { return decision(std::move(operation)); };

  // Sales fill in Decisions directly because confirming an edit has an operation of its own,
  // separate from the restore that rejects it.
  collect(
      entries, state->sales, QStringLiteral("Sale"),
      [](const Sale& sale) { return numbered(QStringLiteral("Sale #"), sale.receiptNo); },
      [state](const Sale& sale) {
        // The key is copied because the actions run later, when the reference to the record may no
        // longer be valid.
        const QString id = sale.saleId;
        return Decisions{.recordId = id,
                         .confirmDelete = [state, id] { return state->saleOperations.confirmSaleDelete(id); },
                         .confirmEdit = [state, id] { return state->saleOperations.confirmSaleEdit(id); },
                         .reject = [state, id] { return state->saleOperations.restoreSale(id); },
                         .revert = Action([state, id] { return state->saleOperations.revertSaleEdit(id); })};
      },
      guarded);
  // Approving a party's delete can still fail while its purchases are not deleted; the party then
  // stays under review.
  collect(
      entries, state->parties, QStringLiteral("Party"), [](const Party& party) { return party.name; },
      [state](const Party& party) {
        const QString id = party.partyId;
        return restoring(id, [state, id] { return state->partyOperations.deleteParty(id); },
                         [state, id] { return state->partyOperations.restoreParty(id); },
                         Action([state, id] { return state->partyOperations.revertPartyEdit(id); }));
      },
      guarded);
  collect(
      entries, state->customers, QStringLiteral("Customer"), [](const Customer& customer) { return customer.name; },
      [state](const Customer& customer) {
        const QString id = customer.customerId;
        // Approval goes through the cascading delete, not a delete of the customer alone.
        return restoring(id, [state, id] { return state->customerOperations.deleteCustomerCascade(id); },
                         [state, id] { return state->customerOperations.restoreCustomer(id); },
                         Action([state, id] { return state->customerOperations.revertCustomerEdit(id); }));
      },
      guarded);
  collect(
      entries, state->items, QStringLiteral("Item"), [](const Item& item) { return item.name; },
      [state](const Item& item) {
        const QString id = item.itemId;
        return restoring(id, [state, id] { return state->manualItems.deleteItem(id); },
                         [state, id] { return state->manualItems.restoreItem(id); },
                         Action([state, id] { return state->manualItems.revertItemEdit(id); }));
      },
      guarded);
  collect(
      entries, state->purchases, QStringLiteral("Purchase"),
      [](const Purchase& purchase) { return numbered(QStringLiteral("Purchase #"), purchase.receiptNo); },
      [state](const Purchase& purchase) {
        const QString id = purchase.purchaseId;
        // The decisions are split between two objects: purchaseOperations deletes, while
        // purchaseReview restores and reverts.
        return restoring(id, [state, id] { return state->purchaseOperations.softDeletePurchase(id); },
                         [state, id] { return state->purchaseReview.restorePurchase(id); },
                         Action([state, id] { return state->purchaseReview.revertPurchaseEdit(id); }));
      },
      guarded);
  // A staff user's edit of a payment to a party keeps its pre-edit snapshot, so it can be undone.
  collect(
      entries, state->payments, QStringLiteral("Payment"),
      [](const Payment& payment) { return numbered(QStringLiteral("Payment #"), payment.receiptNo); },
      [state](const Payment& payment) {
        const QString id = payment.paymentId;
        // This is the same command a staff user's delete goes through. Run in an owner's session
        // it deletes the payment instead of filing another request.
        return restoring(id, [state, id] { return state->partyPayments.deletePaymentById(id); },
                         [state, id] { return state->partyPayments.restorePayment(id); },
                         Action([state, id] { return state->partyPayments.revertPaymentEdit(id); }));
      },
      guarded);
  // Every expense gets the same title, so entries are told apart by recordId and by who asked and
  // when.
  collect(
      entries, state->factoryExpenses, QStringLiteral("Expense"),
      [](const FactoryExpense&) { return QStringLiteral("Expense"); },
      [state](const FactoryExpense& expense) {
        const QString id = expense.factoryExpenseId;
        return restoring(id, [state, id] { return state->expenseOperations.deleteFactoryExpense(id); },
                         [state, id] { return state->expenseOperations.restoreExpense(id); },
                         Action([state, id] { return state->expenseOperations.revertExpenseEdit(id); }));
      },
      guarded);
  // Titled by amount, so two payments can read alike. This kind and "Payment" both take their key
  // from a paymentId, so an entry should be identified by kind and recordId together.
  collect(
      entries, state->customerPayments, QStringLiteral("Customer payment"),
      [](const CustomerPayment& payment) { return QStringLiteral("Payment ") + numberTextFixed2(payment.amount); },
      [state](const CustomerPayment& payment) {
        const QString id = payment.paymentId;
        return restoring(id, [state, id] { return state->customerPaymentOperations.deleteCustomerPayment(id); },
                         [state, id] { return state->customerPaymentOperations.restoreCustomerPayment(id); },
                         Action([state, id] { return state->customerPaymentOperations.revertCustomerPaymentEdit(id); }));
      },
      guarded);
  return entries;
}
