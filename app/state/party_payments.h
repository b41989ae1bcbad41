#pragma once

// Payments made to parties: save (a new payment or an edit of one), delete, and the owner's
// restore and revert of a staff request. A payment changes its party's balance.
//
// The staff rule covers edits as well as deletes: a staff user may only edit payments they
// created, and such an edit becomes a pending edit under the same id that keeps the payment as it
// was before the edit (its pre-edit snapshot), so the owner can confirm it (restorePayment) or
// undo it (revertPaymentEdit). A staff user cannot bring a deleted payment back by saving over it.

#include "async/task.h"
#include "records/payment.h"
#include "state/write_frame.h"

#include <QString>
#include <cstdint>
#include <optional>

class AppState;

class PartyPayments {
public:
  explicit PartyPayments(AppState& state) : state_(state) {}

  // "payment.save".
  Task<> addPayment(Payment payment, std::optional<WriteContext> within = std::nullopt);
  // "payment.delete"; a staff user's delete of their own payment is a review request instead.
  Task<> deletePaymentById(QString paymentId, std::optional<WriteContext> within = std::nullopt);
  // Need an owner or admin session. Restore ends the review keeping the current values; revert
  // puts the pre-edit snapshot back, then ends the review.
  Task<> restorePayment(QString paymentId);
  Task<> revertPaymentEdit(QString paymentId);

  // Refuses new payments against a party pending delete (a StateError).
  void guardTransactAgainstParty(const QString& partyId) const;
  // The next payment receipt number; a number taken is never given again.
  std::int64_t nextPaymentNumber();

private:
  EngineWrite saveWrite(Payment payment);
  Task<> saveLocal(WriteContext write, Payment payment);
  void saveWithin(const WriteContext& write, Payment payment);
  Task<> deleteLocal(WriteContext write, QString paymentId);
  Task<> revertLocal(WriteContext write, QString paymentId, Payment restored);
  // The staff rule of a save: stamps an edit of the staff user's own payment pending edit.
  std::optional<EngineWrite> staffEdit(const Payment& payment);
  Payment* findLive(const QString& paymentId);
  Payment* findAny(const QString& paymentId);

  AppState& state_;
};
