#pragma once

// What the home page reads of the business state, and nothing it could change: the records its
// recent activity lists (purchases, sales, party payments, customer payments) and the customers
// and sales of the retail row.
//
// Every read is const, so a screen never makes Qt copy a held list away from the index the
// state keeps beside it (held_index.h).

#include "state/business_lists.h"

#include <QList>

class HomeView {
public:
  // Must outlive the view.
  explicit HomeView(const BusinessLists& lists) : lists_(lists) {}

  const QList<Purchase>& purchases() const { return lists_.purchases; }
  const QList<Sale>& sales() const { return lists_.sales; }
  const QList<Payment>& partyPayments() const { return lists_.payments; }
  const QList<CustomerPayment>& customerPayments() const { return lists_.customerPayments; }
  const QList<Customer>& customers() const { return lists_.customers; }

private:
  const BusinessLists& lists_;
};
