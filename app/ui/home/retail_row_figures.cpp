/*
 * Derives a retail row in one pass over the sales, followed by a sort and a search for the
 * customer record, and builds the sale that a form starts from. The row points into the caller's
 * sales list, while the customer is a copy.
 */
#include "ui/home/retail_row_figures.h"

#include "domain/tax_utils.h"

#include <algorithm>

RetailRowFigures deriveRetailRow(const QString& customerId, const QList<Sale>& sales, const QList<Customer>& customers,
                                 double pending) {
  RetailRowFigures row;
  row.pending = pending;
  for (const Sale& sale : sales) {
    // A sale without a customer id reads as an empty string here and would match an empty
    // customerId; the last test prevents that.
    if (sale.deleted || sale.customerId.value_or(QString()) != customerId || customerId.isEmpty()) continue;
    row.sales << &sale;
    // A live line of 2 at a rate of 50 adds 100 plus its tax.
    for (const SaleLine& line : sale.lines)
      if (!line.deleted) row.total += line.quantity * line.rate + TaxUtils::lineTaxAmount(line);
    // Chosen by receipt number, not date, so it need not be the first sale after the sort below.
    if (!row.latestSale || sale.receiptNo >= row.latestSale->receiptNo) row.latestSale = &sale;
  }
  // The stable sort leaves sales with equal dates in their list order.
  std::stable_sort(row.sales.begin(), row.sales.end(), [](const Sale* a, const Sale* b) { return a->date > b->date; });

  const auto own = std::find_if(customers.begin(), customers.end(),
                                [&](const Customer& c) { return c.customerId == customerId && !c.deleted; });
  if (own != customers.end()) {
    row.customer = *own;
  } else if (row.latestSale && !customers.isEmpty()) {
    row.customer = customers.first();
  } else {
    row.customer = placeholderRetailCustomer();
  }
  return row;
}

Customer placeholderRetailCustomer() {
  Customer customer = Customer::create(QStringLiteral("Retail"), QString());
  customer.isRetail = true;
  return customer;
}

Sale retailSeedSale(const Sale* latestSale, const QString& customerId, const QString& customerName,
                    const std::function<std::int64_t()>& nextSaleNumber) {
  // The form gets a copy, so changes to the seed do not reach the held sale.
  if (latestSale) return *latestSale;
  Sale sale = Sale::create();
  sale.customerId = customerId;
  sale.customerName = customerName;
  sale.date = DateTime::now();
  sale.phone = QString();
  sale.receiptNo = nextSaleNumber();
  return sale;
}
