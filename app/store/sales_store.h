#pragma once

#include "store/skipped_row.h"
#include "store/sync_row_selection.h"
#include "base/date_time.h"
#include "records/customer.h"
#include "records/customer_item_price.h"
#include "records/customer_payment.h"
#include "records/customer_payment_entry.h"
#include "records/sale.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class StoreCore;

// Sales (with their lines and payments), customers, standalone customer payments and
// remembered customer item prices of the bound owner. Rows passed in are changed in place
// (owner, audit fields, local id), except the payment views, which are only read.
class SalesStore {
public:
  explicit SalesStore(StoreCore& core);

  // ---- Sales ----
  // Live sales in local-id order.
  QList<Sale> loadSales();
  // The bound owner's sale with the trimmed id, deleted or not; none for a blank id (no owner
  // needed then), an unknown id or another owner's sale.
  std::optional<Sale> loadSaleBySaleId(const QString& saleId);
  QList<Sale> loadAllSalesForSync(const SyncRowSelection& rows);
  // Tombstone-safe merge of sales; with `force` (a staff session's pull) every incoming sale is
  // written. A written live sale whose lines (or payments) arrive empty keeps the stored ones.
  SkippedRows saveSales(QList<Sale>& sales, bool force = false);
  // A local edit: stamps the sale, every line and every payment with one new-record flag.
  void upsertSale(Sale& sale);
  SkippedRows upsertSales(QList<Sale>& sales);

  // ---- Customers ----
  // Live customers, newest first.
  QList<Customer> loadCustomers();
  QList<Customer> loadAllCustomersForSync(const SyncRowSelection& rows);
  SkippedRows saveCustomers(QList<Customer>& customers);
  void upsertCustomer(Customer& customer);

  // ---- Standalone customer payments (stored as CustomerPaymentEntry rows) ----
  // Live payments, newest first.
  QList<CustomerPayment> loadCustomerPayments();
  // The write-back of payments just loaded. A payment is written only when it is not stored
  // yet, or when it is strictly newer than a stored live one: a row deleted or changed since it
  // was read is never overwritten, and an unchanged one is not rewritten.
  void saveCustomerPayments(const QList<CustomerPayment>& payments);
  // A local edit of one payment; the stored entry is stamped, the view is left as it is.
  void upsertCustomerPaymentEntry(const CustomerPayment& payment);
  // Tombstone-safe merge of pulled entries.
  SkippedRows upsertCustomerPaymentEntriesDirect(QList<CustomerPaymentEntry>& entries);
  QList<CustomerPaymentEntry> loadAllCustomerPaymentEntriesForSync(const SyncRowSelection& rows);

  // ---- Customer item prices ----
  // Every price of the owner, deleted ones included, in local-id order.
  QList<CustomerItemPrice> loadCustomerItemPrices();
  // The same prices handed to `take` one by one (StoreCore::visitOwned); `expect` gets their number
  // first.
  void loadCustomerItemPrices(const std::function<void(qsizetype)>& expect,
                              const std::function<void(const CustomerItemPrice&)>& take);
  QList<CustomerItemPrice> loadAllCustomerItemPricesForSync(const SyncRowSelection& rows);
  // Newer-wins merge of pulled prices; a live written price has no deletion time.
  SkippedRows saveCustomerItemPrices(QList<CustomerItemPrice>& prices);
  // Local edits of prices, written in one transaction. A stored price keeps its creation time
  // and lends its creator fields where the price leaves them empty.
  void upsertCustomerItemPrices(QList<CustomerItemPrice>& prices);
  // Soft-deletes the owner's live prices of one item (all at one time) and returns them.
  QList<CustomerItemPrice> softDeleteCustomerItemPricesForItem(const QString& itemId);

protected:
  StoreCore& core_;
};
