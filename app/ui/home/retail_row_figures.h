#pragma once

// The figures of the retail row a user is bound to, derived from the held lists at every refresh:
// its sales newest first, their total with tax, the sale with the highest receipt number, its
// balance and the customer record to name it by; and the sale the "Add Sale" entry opens.

#include "records/customer.h"
#include "records/sale.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

struct RetailRowFigures {
  // The row's live sales, newest first by date.
  QList<const Sale*> sales;
  // quantity × rate plus tax over the live lines of those sales.
  double total = 0;
  // The highest receipt number; among equal numbers the later one in the list. None without sales.
  const Sale* latestSale = nullptr;
  double pending = 0;
  Customer customer;
};

// The row `customerId` within `sales` and `customers` (which must outlive the result); `pending`
// is the row's balance. Sales without a customer id never belong to a row.
RetailRowFigures deriveRetailRow(const QString& customerId, const QList<Sale>& sales, const QList<Customer>& customers,
                                 double pending);

// The retail customer shown when the row's record is missing: "Retail", no phone. Never saved.
Customer placeholderRetailCustomer();

// The sale the sale form opens on: the latest sale, or a new one of the row dated now with no
// lines, an empty phone and the next receipt number (asked only then, since asking uses it up).
Sale retailSeedSale(const Sale* latestSale, const QString& customerId, const QString& customerName,
                    const std::function<std::int64_t()>& nextSaleNumber);
