#pragma once

// Separate payments received from customers (payments made with a sale are written with the
// sale), and the customer balances shown on the sale screens.
//
// A payment with an id already held replaces the held one instead of being added twice, and a
// negative or not-a-number amount is refused. The balance map is cached until the sales, parties
// or customers counter moves.

#include "async/task.h"
#include "records/customer_payment.h"
#include "records/sale.h"
#include "state/versioned_cache.h"
#include "sync/write_context.h"

#include <QHash>
#include <QString>
#include <optional>

class AppState;
class StateSession;

class CustomerPaymentOperations {
public:
  CustomerPaymentOperations(AppState& state, const StateSession& session);

  // The command "customer_payment.create"; its local step needs "customer_payments.create".
  Task<> addCustomerPayment(CustomerPayment payment, std::optional<WriteContext> within = std::nullopt);
  // A direct soft delete; a staff user's own payment becomes the review request
  // "customer_payment.review" instead.
  Task<> deleteCustomerPayment(QString paymentId, std::optional<WriteContext> within = std::nullopt);
  // Ends the payment's review (owner or admin only); `deleted` stays as it is.
  Task<> restoreCustomerPayment(QString paymentId, std::optional<WriteContext> within = std::nullopt);

  // Refuses money against a customer pending delete (StateError); passes for the walk-in
  // customer, a blank id or an id no live customer has.
  void guardTransactAgainstCustomer(const std::optional<QString>& customerId) const;

  // The cached balance of a customer id (trimmed); 0 for a blank or unknown id.
  double customerBalance(const QString& customerId);
  // The balance of one id, computed afresh from the held lists; with `sale` in the sales at
  // `position` (added when -1) for a sale being saved.
  double computeCustomerBalance(const QString& customerId, qsizetype position = -1, const Sale* sale = nullptr) const;
  // Empties the balance cache; the next read computes it again.
  void invalidateBalances() { balances_.invalidate(); }

private:
  Task<> addLocal(WriteContext write, CustomerPayment payment);
  Task<> deleteLocal(WriteContext write, QString paymentId);
  CustomerPayment* findHeld(const QString& paymentId);

  AppState& state_;
  const StateSession& session_;
  VersionedCache<QHash<QString, double>> balances_;
};
