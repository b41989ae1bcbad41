#pragma once

// Separate payments received from customers (payments made with a sale are written with the
// sale), and the customer balances shown on the sale screens.
//
// A payment with an id already held replaces the held one instead of being added twice (an edit is
// the same payment saved again under its id), and a negative or not-a-number amount is refused.
// A staff user may only edit payments they created, and such an edit becomes a pending edit that
// keeps the payment as it was before (its pre-edit snapshot) for the owner to confirm
// (restoreCustomerPayment) or undo (revertCustomerPaymentEdit). The balance map is cached until the sales, parties
// or customers counter moves.

#include "async/task.h"
#include "records/customer_payment.h"
#include "records/sale.h"
#include "state/versioned_cache.h"
#include "state/write_frame.h"
#include "sync/write_context.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class AppState;
class StateSession;

class CustomerPaymentOperations {
public:
  CustomerPaymentOperations(AppState& state, const StateSession& session);
  ~CustomerPaymentOperations();
  CustomerPaymentOperations(const CustomerPaymentOperations&) = delete;
  CustomerPaymentOperations& operator=(const CustomerPaymentOperations&) = delete;

  // The command "customer_payment.create"; its local step needs "customer_payments.create".
  Task<> addCustomerPayment(CustomerPayment payment, std::optional<WriteContext> within = std::nullopt);
  // A direct soft delete; a staff user's own payment becomes the review request
  // "customer_payment.review" instead.
  Task<> deleteCustomerPayment(QString paymentId, std::optional<WriteContext> within = std::nullopt);
  // Ends the payment's review (owner or admin only); `deleted` stays as it is.
  Task<> restoreCustomerPayment(QString paymentId, std::optional<WriteContext> within = std::nullopt);
  // Puts a staff user's edited payment back as it was before the edit, then ends the review
  // (owner or admin only).
  Task<> revertCustomerPaymentEdit(QString paymentId);

  // Refuses money against a customer pending delete (StateError); passes for the walk-in
  // customer, a blank id or an id no live customer has.
  void guardTransactAgainstCustomer(const std::optional<QString>& customerId) const;

  // The kept balance of a customer id (trimmed); 0 for a blank or unknown id.
  double customerBalance(const QString& customerId);
  // The balance of one id from the held lists, kept until a sale, payment or customer changes;
  // with `sale` in the sales at `position` (added when -1) for a sale being saved, always afresh.
  double computeCustomerBalance(const QString& customerId, qsizetype position = -1, const Sale* sale = nullptr) const;
  // Empties the balance cache; the next read computes it again.
  void invalidateBalances() {
    balances_.invalidate();
    oneBalances_ = {};
    pendingDelete_.invalidate();
  }

private:
  EngineWrite saveWrite(CustomerPayment payment);
  // The staff rule of a save: an edit of the staff user's own payment is stamped pending edit.
  std::optional<EngineWrite> staffEdit(const CustomerPayment& payment);
  Task<> addLocal(WriteContext write, CustomerPayment payment);
  Task<> deleteLocal(WriteContext write, QString paymentId);
  CustomerPayment* findHeld(const QString& paymentId);

  AppState& state_;
  const StateSession& session_;
  VersionedCache<QHash<QString, double>> balances_;
  // The balances asked for one customer at a time: a customer list asks for those in view (or all
  // of them, as it lays its cards out), a busy customer's sale form for its customer's (thousands
  // of sales) at its header, its payments and its receipts. Kept while the same customers are
  // pending delete and the held indexes still follow the very lists they were read from. A sale
  // saved through the index takes only its customer's balance away, so a list opened after a sale
  // reads that customer's records again, not every customer's. One entry per customer asked: a
  // few thousand at most on a large shop, some hundreds of kilobytes.
  struct OneBalances {
    std::uint64_t salesEpoch = 0;
    std::uint64_t paymentsEpoch = 0;
    QStringList pendingDelete;
    QHash<QString, double> byCustomer;
  };
  mutable OneBalances oneBalances_;
  // The ids of the customers pending delete, who owe nothing: all a balance reads of the customers.
  // A customer's review moves the parties' counter, its other changes the customers'.
  mutable VersionedCache<QStringList> pendingDelete_;
};
