#pragma once

// What each customer owes: credit lines of live sales (with their tax) less the payments made
// with those sales and the separate payments. Nothing that is deleted or pending delete counts,
// a customer pending delete owes 0, and balances are not clamped (an overpaid customer has a
// negative balance). Sales and payments without a customer id belong to the walk-in customer,
// "RETAIL".

#include "records/customer.h"
#include "records/customer_payment.h"
#include "records/sale.h"
#include "state/held_index.h"

#include <QHash>
#include <QList>
#include <QString>

class CustomerBalances {
public:
  CustomerBalances(const QList<Sale>& sales, const QList<CustomerPayment>& payments, const QList<Customer>& customers)
      : sales_(sales), payments_(payments), customers_(customers) {}

  // The balance key of a stored customer id: the id as stored, "RETAIL" when empty or missing.
  static QString balanceKeyOf(const std::optional<QString>& customerId);

  // Every customer key's balance, in one pass over the sales and one over the payments.
  QHash<QString, double> all() const;
  // The balance of one customer id (trimmed), computed afresh; 0 for a blank id.
  double of(const QString& customerId) const { return ofWith(customerId, -1, nullptr); }
  // The same with `sale` in the list at `position` (added at the end when -1): the balance a sale
  // being saved leaves, without changing the list.
  double ofWith(const QString& customerId, qsizetype position, const Sale* sale) const;
  // The same, reading only the held sales and payments at these positions (ascending): those
  // whose balance key is the customer id, as an index of the lists finds them.
  double ofWith(const QString& customerId, const HeldPositions& salePositions,
                const HeldPositions& paymentPositions, qsizetype position, const Sale* sale) const;

private:
  // Whether a stored customer id belongs to the balance key (an empty or missing id is "RETAIL").
  static bool belongsTo(const std::optional<QString>& customerId, const QString& key);
  bool customerPendingDelete(const QString& customerId) const;
  static double debitOf(const Sale& sale);
  static double creditOf(const Sale& sale);
  static bool counts(const Sale& sale);
  static bool counts(const CustomerPayment& payment);

  const QList<Sale>& sales_;
  const QList<CustomerPayment>& payments_;
  const QList<Customer>& customers_;
};
