#include "state/customer_payment_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "state/app_state.h"
#include "state/customer_balances.h"
#include "records/review_status.h"
#include "state/held_records.h"
#include "state/review_rights.h"
#include "state/staff_edit_stamp.h"
#include "records/customer_payment_entry.h"
#include "sync/row_codec.h"
#include "store/local_storage_service.h"

#include <QJsonDocument>
#include <cmath>

namespace {

const QString kCustomerPaymentKind = QStringLiteral("payment");

void requireValidAmount(double amount) {
  if (std::isnan(amount)) throw ArgumentError(QStringLiteral("Payment amount must be a number."));
  if (amount < 0) throw ArgumentError(QStringLiteral("Payment amount cannot be negative."));
}

}  // namespace

CustomerPaymentOperations::CustomerPaymentOperations(AppState& state, const StateSession& session)
    : state_(state),
      session_(session),
      balances_({&state.salesVersion, &state.partiesVersion, &state.customersVersion},
                [&state] { return CustomerBalances(state.sales, state.customerPayments, state.customers).all(); }),
      pendingDelete_({&state.partiesVersion, &state.customersVersion}, [&state] {
        QStringList ids;
        for (const Customer& customer : std::as_const(state.customers))
          if (isPendingDelete(customer.reviewStatus)) ids.append(customer.customerId);
        return ids;
      }) {
  // A sale put in place or added moves the balances of its customer before and after, no other.
  state.heldIndexes.sales.setPutObserver(this, [this](const QList<Sale>& held, qsizetype position, const Sale* before) {
    if (before) oneBalances_.byCustomer.remove(CustomerBalances::balanceKeyOf(before->customerId).trimmed());
    oneBalances_.byCustomer.remove(CustomerBalances::balanceKeyOf(held.at(position).customerId).trimmed());
  });
}

CustomerPaymentOperations::~CustomerPaymentOperations() { state_.heldIndexes.sales.setPutObserver(this, {}); }

CustomerPayment* CustomerPaymentOperations::findHeld(const QString& paymentId) {
  for (CustomerPayment& payment : state_.customerPayments)
    if (payment.paymentId == paymentId) return &payment;
  return nullptr;
}

EngineWrite CustomerPaymentOperations::saveWrite(CustomerPayment payment) {
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("paymentId"), payment.paymentId);
  payload.insert(QStringLiteral("customerId"), payment.customerId ? QJsonValue(*payment.customerId) : QJsonValue());
  payload.insert(QStringLiteral("amount"), payment.amount);
  const QStringList touched{QStringLiteral("customerPayment:") + payment.paymentId,
                            QStringLiteral("customer:") + payment.customerId.value_or(QString())};
  LocalStep step = [this, payment](WriteContext write) { return addLocal(std::move(write), payment); };
  return EngineWrite{.commandType = QStringLiteral("customer_payment.create"),
                     .payload = std::move(payload),
                     .touchedEntities = touched,
                     .localStep = std::move(step)};
}

Task<> CustomerPaymentOperations::addCustomerPayment(CustomerPayment payment, std::optional<WriteContext> within) {
  StaffRule rule = [this, payment] { return staffEdit(payment); };
  EngineWrite write = saveWrite(std::move(payment));
  co_await state_.writes().submit(std::move(within), std::move(write), std::move(rule));
}

std::optional<EngineWrite> CustomerPaymentOperations::staffEdit(const CustomerPayment& payment) {
  const CustomerPayment* held = findHeld(payment.paymentId);
  if (!held) return std::nullopt;
  WriteFrame& frame = state_.writes();
  if (!frame.requireEmployeeOwnershipOrOwner(*held, kCustomerPaymentKind)) return std::nullopt;
  // Saving over a deleted payment would bring it back without the owner's review.
  if (held->deleted) throw ReviewOwnershipException(kCustomerPaymentKind);
  CustomerPayment stamped = payment;
  if (isPendingEdit(held->reviewStatus)) {
    carryReviewRequest(stamped, *held);
  } else {
    // Kept for a revert: the payment as it stood before this request.
    stampNewPendingEdit(frame, stamped, *held);
    stamped.preEditSnapshotJson = QString::fromUtf8(
        QJsonDocument(encodeRow(CustomerPaymentEntry::fromPayment(*held, state_.ownerUidOrEmpty())))
            .toJson(QJsonDocument::Compact));
  }
  return saveWrite(std::move(stamped));
}

Task<> CustomerPaymentOperations::addLocal(WriteContext write, CustomerPayment payment) {
  state_.writes().requirePermission(PermissionKeys::kCustomerPaymentsCreate);
  requireValidAmount(payment.amount);
  guardTransactAgainstCustomer(payment.customerId);
  CustomerPayment* held = findHeld(payment.paymentId);
  // The held payment names its creator as the stored one does: the staff rule tells a staff
  // user's own payments by it, and an edit keeps it.
  if (held) carryCreator(payment, *held);
  else if (!payment.createdByUserId) payment.createdByUserId = session_.staffUserId();
  write.commit([&] { state_.storage().upsertCustomerPaymentEntry(payment); });
  // The same payment sent again (an edit, a retried save) replaces the held one: it must not
  // count twice.
  if (held) {
    *held = std::move(payment);
  } else {
    state_.customerPayments.append(std::move(payment));
  }
  state_.notifyPartyListChanged();
  state_.requestCloudSync();
  co_return;
}

void CustomerPaymentOperations::guardTransactAgainstCustomer(const std::optional<QString>& customerId) const {
  const QString id = customerId.value_or(QString()).trimmed();
  if (id.isEmpty() || id == QStringLiteral("RETAIL")) return;
  for (const Customer& customer : state_.customers) {
    if (customer.deleted || customer.customerId != id) continue;
    if (!WriteFrame::canTransactAgainst(customer))
      throw StateError(QStringLiteral("This customer is pending deletion \u2014 ask an admin to restore it first."));
    return;
  }
}

Task<> CustomerPaymentOperations::deleteCustomerPayment(QString paymentId, std::optional<WriteContext> within) {
  const QString id = paymentId.trimmed();
  if (id.isEmpty()) co_return;
  WriteFrame& frame = state_.writes();
  if (within) {
    co_await deleteLocal(std::move(*within), id);
    co_return;
  }
  // The staff rule decides under the write's turn: a staff user's own payment goes to review.
  StaffRule staffRule = [this, &frame, id]() -> std::optional<EngineWrite> {
    CustomerPayment* held = findHeld(id);
    if (!held || held->deleted || !frame.requireEmployeeOwnershipOrOwner(*held, QStringLiteral("payment")))
      return std::nullopt;
    std::function<CustomerPayment*()> find = [this, id] { return findHeld(id); };
    std::function<void(CustomerPayment&)> save = [this](CustomerPayment& p) {
      state_.storage().upsertCustomerPaymentEntry(p);
    };
    std::function<void()> notify = [this] { state_.notifyPartyListChanged(); };
    return frame.pendingDeleteRequest<CustomerPayment>(QStringLiteral("customer_payment.review"),
                                                       QStringLiteral("customerPayment:") + id, find, save, notify);
  };
  LocalStep step = [this, id](WriteContext write) { return deleteLocal(std::move(write), id); };
  co_await frame.directUnlessReview(std::nullopt, std::move(step), std::move(staffRule), WriteRoom::reserve);
}

Task<> CustomerPaymentOperations::deleteLocal(WriteContext write, QString paymentId) {
  CustomerPayment* held = findHeld(paymentId);
  if (!held || held->deleted) co_return;
  CustomerPayment deleted = *held;
  markSoftDeleted(deleted, DateTime::now());
  write.commit([&] { state_.storage().upsertCustomerPaymentEntry(deleted); });
  *held = std::move(deleted);
  state_.notifyPartyListChanged();
  state_.requestCloudSync();
}

Task<> CustomerPaymentOperations::restoreCustomerPayment(QString paymentId, std::optional<WriteContext> within) {
  requireReviewDecisionRights(session_, state_);
  std::function<CustomerPayment*()> find = [this, paymentId] { return findHeld(paymentId); };
  std::function<void(CustomerPayment&)> save = [this](CustomerPayment& p) {
    state_.storage().upsertCustomerPaymentEntry(p);
  };
  std::function<void()> notify = [this] { state_.notifyPartyListChanged(); };
  co_await state_.writes().restoreEntityPending<CustomerPayment>(std::move(within), find, save, notify);
}

Task<> CustomerPaymentOperations::revertCustomerPaymentEdit(QString paymentId) {
  requireReviewDecisionRights(session_, state_);
  const CustomerPayment* held = findHeld(paymentId);
  if (!held) co_return;
  CustomerPayment restored =
      decodeRow<CustomerPaymentEntry>(WriteFrame::decodeSnapshotOrThrow(held->preEditSnapshotJson, kCustomerPaymentKind))
          .toPayment();
  restored.paymentId = paymentId;
  WriteFrame::leaveReview(restored);
  EngineWrite write = saveWrite(std::move(restored));
  write.room = WriteRoom::reserve;  // a rejection of the staff edit
  co_await state_.writes().submit(std::nullopt, std::move(write));
}

double CustomerPaymentOperations::customerBalance(const QString& customerId) {
  const QString id = customerId.trimmed();
  if (id.isEmpty()) return 0;
  // A list asks for the customers in view only. While the indexes follow the lists (every save
  // keeps them so), each of those is read through them and kept: a list opened just after a sale
  // reads a few customers' records, not every sale. Otherwise (after a load or a synchronisation)
  // one pass over the lists takes every balance at once, for less than making the indexes would
  // cost a list that only reads. Both sum in list order, so they agree to the last bit.
  const HeldIndexes& indexes = state_.heldIndexes;
  if (indexes.sales.tracks(std::as_const(state_).sales) &&
      indexes.customerPayments.tracks(std::as_const(state_).customerPayments))
    return computeCustomerBalance(id);
  return balances_.value().value(id, 0.0);
}

double CustomerPaymentOperations::computeCustomerBalance(const QString& customerId, qsizetype position,
                                                         const Sale* sale) const {
  // The customer's records come from the held indexes: a save on a large shop reads its
  // customer's few sales, not every sale.
  const QString key = customerId.trimmed();
  HeldIndexes& indexes = state_.heldIndexes;
  const QList<Sale>& heldSales = std::as_const(state_).sales;
  const QList<CustomerPayment>& heldPayments = std::as_const(state_).customerPayments;
  // A balance kept is good while the indexes follow the lists it was read through: a list
  // changed without its counter (or without the index) makes them again.
  const bool asHeld = !sale;
  OneBalances& kept = oneBalances_;
  const QStringList& pendingDelete = pendingDelete_.value();
  const bool keptValid = indexes.sales.tracks(heldSales) && indexes.customerPayments.tracks(heldPayments) &&
                         kept.salesEpoch == indexes.sales.epoch() &&
                         kept.paymentsEpoch == indexes.customerPayments.epoch() && kept.pendingDelete == pendingDelete;
  if (asHeld && keptValid)
    if (const auto found = kept.byCustomer.constFind(key); found != kept.byCustomer.cend()) return *found;
  const HeldPositions& sales = indexes.sales.positions(heldSales, HeldIndexes::saleByCustomer, key);
  const HeldPositions& payments = indexes.customerPayments.positions(heldPayments, 0, key);
  const double balance = CustomerBalances(heldSales, heldPayments, state_.customers)
                             .ofWith(key, sales, payments, position, sale);
  if (!asHeld) return balance;
  if (!keptValid)
    kept = {.salesEpoch = indexes.sales.epoch(),
            .paymentsEpoch = indexes.customerPayments.epoch(),
            .pendingDelete = pendingDelete,
            .byCustomer = {}};
  kept.byCustomer.insert(key, balance);
  return balance;
}
