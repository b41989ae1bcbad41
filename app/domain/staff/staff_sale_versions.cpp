#include "domain/staff/staff_sale_versions.h"

#include <algorithm>

namespace {

bool sameLine(const SaleLine& a, const SaleLine& b) {
  return a.itemName == b.itemName && a.quantity == b.quantity && a.rate == b.rate && a.isSaved == b.isSaved &&
         a.isLoan == b.isLoan && a.deleted == b.deleted && a.nonInventory == b.nonInventory &&
         a.taxPercentage == b.taxPercentage;
}

bool samePayment(const CustomerPayment& a, const CustomerPayment& b) {
  return a.paymentId == b.paymentId && a.amount == b.amount && a.deleted == b.deleted;
}

// Whether the two sell the same things to the same customer for the same payments; where the stock
// came from (allocations, the applied marks) does not count.
bool sameSale(const Sale& a, const Sale& b) {
  return a.customerId == b.customerId && a.date == b.date &&
         std::equal(a.lines.cbegin(), a.lines.cend(), b.lines.cbegin(), b.lines.cend(), sameLine) &&
         std::equal(a.payments.cbegin(), a.payments.cend(), b.payments.cbegin(), b.payments.cend(), samePayment);
}

}  // namespace

bool isUnseenStaffEdit(const Sale& pulled, const Sale& held) {
  const bool asAStaffCommandLeftIt = !pulled.deleted && !pulled.stockApplied && !pulled.cloudStockApplied;
  const bool onlyItsStockTakenHere = !held.deleted && held.stockApplied && pulled.updatedByUserId.has_value() &&
                                     held.updatedByUserId == pulled.updatedByUserId;
  return asAStaffCommandLeftIt && onlyItsStockTakenHere && !sameSale(pulled, held);
}
