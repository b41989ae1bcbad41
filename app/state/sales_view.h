#pragma once

// What the sales screens read of the business state's sales, and nothing they could change: the
// sales and customers as held, a sale by its id, and a customer's sales and separate payments as
// the state's indexes find them (a busy customer has thousands of sales among many more).
//
// Every read is const. A screen that read a held list through non-const access would make Qt copy
// the list away from the index kept beside it (held_index.h), and the next lookup of a write on a
// large shop would make the index again; through this view that cannot happen.

#include "state/business_lists.h"

#include <QList>
#include <QString>

struct HeldIndexes;

class SalesView {
public:
  // Both must outlive the view.
  SalesView(const BusinessLists& lists, HeldIndexes& indexes) : lists_(lists), indexes_(indexes) {}

  const QList<Sale>& sales() const { return lists_.sales; }
  const QList<Customer>& customers() const { return lists_.customers; }

  // The held sale with this id, deleted or not; null when none is held.
  const Sale* saleById(const QString& saleId) const;
  // The held sales of a balance key (CustomerBalances::balanceKeyOf), deleted ones included, in
  // list order.
  QList<const Sale*> salesOfBalance(const QString& balanceKey) const;
  // The held separate payments of a balance key, in list order.
  QList<CustomerPayment> paymentsOfBalance(const QString& balanceKey) const;

private:
  const BusinessLists& lists_;
  HeldIndexes& indexes_;
};
