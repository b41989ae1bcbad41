/*
 * Asks the indexes for list positions under a key, then reads the records there.
 */
#include "state/sales_view.h"

#include "state/held_indexes.h"

const Sale* SalesView::saleById(const QString& saleId) const {
  const HeldPositions& at = indexes_.sales.positions(lists_.sales, HeldIndexes::saleById, saleId);
  // With duplicate ids the first position found wins.
  return at.isEmpty() ? nullptr : &lists_.sales.at(at.first());
}

// The pointers lead into the held list, so they must not be kept across a change to it.
QList<const Sale*> SalesView::salesOfBalance(const QString& balanceKey) const {
  const HeldPositions& positions = indexes_.sales.positions(lists_.sales, HeldIndexes::saleByCustomer, balanceKey);
  QList<const Sale*> found;
  found.reserve(positions.size());
  for (const qsizetype at : positions) found.append(&lists_.sales.at(at));
  return found;
}

// Returns copies, unlike salesOfBalance.
QList<CustomerPayment> SalesView::paymentsOfBalance(const QString& balanceKey) const {
  QList<CustomerPayment> found;
  for (const qsizetype at : indexes_.customerPayments.positions(lists_.customerPayments, 0, balanceKey))
    found.append(lists_.customerPayments.at(at));
  return found;
}
