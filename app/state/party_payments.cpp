/*
 * Saves, deletes and reviews payments made to parties. A public save, delete or revert describes
 * its change as an EngineWrite and submits it; the work itself is in the write's localStep, and a
 * staff rule may put another write in its place. Saves, staff edits and reverts meet in
 * saveWithin, which checks the payment, ties it to a live party and commits the stored row, the
 * in-memory list and the balances together. The list and the balances are shared through AppState,
 * so pointers found in the list must not be kept across a change to it.
 */
#include "state/party_payments.h"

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

#include <QJsonDocument>

namespace {

const QString kPaymentKind = QStringLiteral("payment");

// revertPaymentEdit reads this text back with decodeRow, so both directions must keep to the same
// row format.
QString snapshotOf(const Payment& payment) {
  return QString::fromUtf8(QJsonDocument(encodeRow(payment)).toJson(QJsonDocument::Compact));
}

}  // namespace

Payment* PartyPayments::findLive(const QString& paymentId) {
  return findHeld(state_.payments, &Payment::paymentId, paymentId);
}

// Passing true lets deleted payments be found too. staffEdit depends on that to notice a save over
// a deleted payment.
Payment* PartyPayments::findAny(const QString& paymentId) {
  return findHeld(state_.payments, &Payment::paymentId, paymentId, true);
}

// A blank id or a party that is not held passes without an error here; saveWithin reports both
// itself.
void PartyPayments::guardTransactAgainstParty(const QString& partyId) const {
  const QString id = partyId.trimmed();
  if (id.isEmpty()) return;
  for (const Party& party : std::as_const(state_.parties)) {
    if (party.deleted || party.partyId != id) continue;
    if (!WriteFrame::canTransactAgainst(party))
      throw StateError(QStringLiteral("This party is pending deletion \u2014 ask an admin to restore it first."));
    return;
  }
}

// Hands out the current value and then advances: at 7 it returns 7 and leaves 8. A number taken
// for a payment that is then not saved leaves a gap.
std::int64_t PartyPayments::nextPaymentNumber() { return state_.paymentNumberCounter++; }

// ---- Save ----

EngineWrite PartyPayments::saveWrite(Payment payment) {
  EngineWrite write{QStringLiteral("payment.save"),
                    {},
                    {QStringLiteral("payment:") + payment.paymentId, QStringLiteral("party:") + payment.partyId},
                    {}};
  write.payload.insert(QStringLiteral("paymentId"), payment.paymentId);
  write.payload.insert(QStringLiteral("partyId"), payment.partyId);
  write.payload.insert(QStringLiteral("amount"), payment.amount);
  // The step holds its own copy of the payment, so it does not depend on the caller's object when
  // it runs.
  write.localStep = [this, payment](WriteContext context) { return saveLocal(std::move(context), payment); };
  return write;
}

Task<> PartyPayments::addPayment(Payment payment, std::optional<WriteContext> within) {
  // The rule copies the payment before the next line moves it away. In the other order it would
  // judge a moved-from payment.
  StaffRule rule = [this, payment] { return staffEdit(payment); };
  EngineWrite write = saveWrite(std::move(payment));
  co_await state_.writes().submit(std::move(within), std::move(write), std::move(rule));
}

// Returning none lets the submitted save go ahead as it is, which is the case for a new payment,
// as nothing is held under its id yet.
std::optional<EngineWrite> PartyPayments::staffEdit(const Payment& payment) {
  const Payment* held = findAny(payment.paymentId);
  if (!held) return std::nullopt;
  WriteFrame& frame = state_.writes();
  if (!frame.requireEmployeeOwnershipOrOwner(*held, kPaymentKind)) return std::nullopt;
  // Saving over a deleted payment would bring it back without the owner's review.
  if (held->deleted) throw ReviewOwnershipException(kPaymentKind);
  Payment stamped = payment;
  // A second edit during the same review takes no new snapshot. If an amount went from 100 to 120
  // and then to 150, a snapshot taken now would hold 120, and a revert would stop there instead of
  // at 100.
  if (isPendingEdit(held->reviewStatus)) {
    carryReviewRequest(stamped, *held);
  } else {
    // Kept for a revert: the payment as it stood before this request.
    stampNewPendingEdit(frame, stamped, *held);
    stamped.preEditSnapshotJson = snapshotOf(*held);
  }
  return saveWrite(std::move(stamped));
}

Task<> PartyPayments::saveLocal(WriteContext write, Payment payment) {
  saveWithin(write, std::move(payment));
  state_.notifyPartyListChanged();
  state_.requestCloudSync();
  co_return;
}

// Every check throws before storage, list or balances are touched, so a refused payment leaves no
// trace.
void PartyPayments::saveWithin(const WriteContext& write, Payment payment) {
  if (std::optional<QString> problem = Validators::validateAmount(payment.amount, QStringLiteral("Amount")))
    throw ArgumentError(*problem);
  payment.updatedAt = DateTime::now();
  // Whatever is saved becomes live, so a save that gets this far over a deleted payment brings it
  // back.
  payment.deleted = false;
  const QString partyId = payment.partyId.trimmed();
  if (partyId.isEmpty()) throw ArgumentError(QStringLiteral("PartyId missing. Please select a valid party."));
  // A party pending deletion is still live, so the lookup below would accept it; this call is what
  // refuses it, for edits and reverts as well.
  guardTransactAgainstParty(partyId);
  const Party* party = nullptr;
  for (const Party& held : std::as_const(state_.parties))
    if (!held.deleted && held.partyId == partyId) {
      party = &held;
      break;
    }
  if (!party) throw ArgumentError(QStringLiteral("Party not found for partyId: ") + partyId);
  // The name comes from the held party and the caller's partyName is ignored.
  payment.partyName = party->name;
  payment.partyId = party->partyId;
  state_.writes().requirePermission(PermissionKeys::kPaymentsCreate);

  // Deleted payments match too, so saving under their id replaces the row instead of adding a
  // second one.
  qsizetype heldIndex = -1;
  for (qsizetype i = 0; i < state_.payments.size(); ++i)
    if (state_.payments[i].paymentId == payment.paymentId) {
      heldIndex = i;
      break;
    }
  QString previousPartyId;
  if (heldIndex >= 0) {
    const Payment& held = state_.payments[heldIndex];
    // An edit keeps the identity, owner and creator of the held payment, whatever the caller
    // filled in.
    payment.id = held.id;
    payment.ownerUid = held.ownerUid;
    carryCreator(payment, held);
    // Copied now because the commit overwrites the held payment, and the old party would then be
    // unknown.
    previousPartyId = held.partyId;
  } else {
    payment.ownerUid = state_.ownerUidOrEmpty();
  }
  // Must stand before the commit, so that it holds the list and balances as they were if a step
  // inside throws.
  RestoreOnFailure guard(state_.payments, state_.partyBalances);
  write.commit([&] {
    state_.storage().upsertPayment(payment);
    if (heldIndex >= 0) state_.payments[heldIndex] = payment;
    else state_.payments.prepend(payment);
    state_.partyBalanceBook.updatePartyBalance(write, payment.partyId);
    // An edit that moved the payment to another party changes what the first party is owed too.
    if (!previousPartyId.isEmpty() && previousPartyId != payment.partyId)
      state_.partyBalanceBook.updatePartyBalance(write, previousPartyId);
  });
}

// ---- Delete ----

Task<> PartyPayments::deletePaymentById(QString paymentId, std::optional<WriteContext> within) {
  EngineWrite write{QStringLiteral("payment.delete"),
                    {},
                    {QStringLiteral("payment:") + paymentId},
                    [this, paymentId](WriteContext context) { return deleteLocal(std::move(context), paymentId); }};
  write.payload.insert(QStringLiteral("paymentId"), paymentId);
  WriteFrame& frame = state_.writes();
  const QString id = paymentId.trimmed();
  // For a staff user's own payment the delete is replaced by a review request. An unknown id gives
  // none, and the plain delete then finds nothing to do. The payment is passed as a lookup, not a
  // pointer, because the list may change before the request runs.
  StaffRule rule = [this, &frame, id]() -> std::optional<EngineWrite> {
    const Payment* held = findLive(id);
    if (!held || !frame.requireEmployeeOwnershipOrOwner(*held, kPaymentKind)) return std::nullopt;
    return frame.pendingDeleteRequest<Payment>(
        QStringLiteral("payment.review"), QStringLiteral("payment:") + id, [this, id] { return findLive(id); },
        [this](Payment& payment) { state_.storage().upsertPayment(payment); },
        [this] { state_.notifyPartyListChanged(); });
  };
  co_await frame.submit(std::move(within), std::move(write), std::move(rule));
}

Task<> PartyPayments::deleteLocal(WriteContext write, QString paymentId) {
  state_.writes().requirePermission(PermissionKeys::kPaymentsDelete);
  const Payment* held = findLive(paymentId);
  // Deleting a payment that is already deleted ends quietly, with no commit and no notification.
  if (!held) co_return;
  const DateTime now = DateTime::now();
  // The changes go into a copy, so the held payment stays as it was until the row has been stored.
  Payment payment = *held;
  payment.deleted = true;
  payment.deletedAt = now;
  payment.updatedAt = now;
  RestoreOnFailure guard(state_.payments, state_.partyBalances);
  write.commit([&] {
    state_.storage().upsertPayment(payment);
    *findLive(paymentId) = payment;
    if (const QString partyId = payment.partyId.trimmed(); !partyId.isEmpty())
      state_.partyBalanceBook.updatePartyBalance(write, partyId);
  });
  state_.notifyPartyListChanged();
  state_.requestCloudSync();
}

// ---- Review decisions ----

Task<> PartyPayments::restorePayment(QString paymentId) {
  requireReviewAuthority(state_);
  // Named before the await: GCC 12 destroys a lambda made inside a co_await expression twice.
  std::function<Payment*()> find = [this, paymentId] { return findAny(paymentId); };
  std::function<void(Payment&)> save = [this](Payment& payment) { state_.storage().upsertPayment(payment); };
  std::function<void()> notify = [this] { state_.notifyPartyListChanged(); };
  co_await state_.writes().restoreEntityPending<Payment>(std::nullopt, std::move(find), std::move(save),
                                                         std::move(notify));
}

Task<> PartyPayments::revertPaymentEdit(QString paymentId) {
  requireReviewAuthority(state_);
  const Payment* held = findAny(paymentId);
  if (!held) co_return;
  // Decoded before anything is submitted, so a snapshot that cannot be read ends the revert with
  // the payment unchanged.
  Payment restored = decodeRow<Payment>(WriteFrame::decodeSnapshotOrThrow(held->preEditSnapshotJson, kPaymentKind));
  restored.paymentId = paymentId;
  EngineWrite write = saveWrite(restored);
  // Keeps the name and payload of a save but replaces its local step, so that the review is ended
  // as well.
  write.localStep = [this, paymentId, restored](WriteContext context) {
    return revertLocal(std::move(context), paymentId, restored);
  };
  write.room = WriteRoom::reserve;  // a rejection of the staff edit
  co_await state_.writes().submit(std::nullopt, std::move(write));
}

Task<> PartyPayments::revertLocal(WriteContext write, QString paymentId, Payment restored) {
  // Looked up again, since the payment may have left the list between the submit and this step.
  if (!findAny(paymentId)) co_return;
  // The review is ended on the copy before saving, so the old values and the end of the review
  // land in one commit.
  WriteFrame::leaveReview(restored);
  saveWithin(write, std::move(restored));
  state_.notifyPartyListChanged();
  state_.requestCloudSync();
}
