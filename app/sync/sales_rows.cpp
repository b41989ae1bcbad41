/*
 * Maps sales, their lines, payments and stock allocations, and also customers, payment entries and
 * item prices, to JSON rows and back. The nested readers take a RowReader instead of a plain
 * object, so that an error deep inside a sale names the whole path to it; the FromMap methods wrap
 * a lone object in a reader of its own and call the same code. Writing nests the same way, through
 * encodeList. The shared column groups come from row_groups, with business dates throughout. A
 * column must be added to the writer and the reader of its record together.
 */
#include "sync/sales_rows.h"

#include "base/ids.h"
#include "sync/row_groups.h"

namespace {

const QString kSales = QStringLiteral("sales");

// Nothing is required here: an empty object decodes to empty ids with quantity and cost 0. A value
// of the wrong type still fails.
StockBatchAllocation readAllocation(const RowReader& row) {
  StockBatchAllocation allocation;
  allocation.movementId = row.textOr(QStringLiteral("movement_id"), QString(""));
  allocation.batchId = row.textOr(QStringLiteral("batch_id"), QString(""));
  allocation.quantity = row.numberOr(QStringLiteral("quantity"), 0);
  allocation.costPrice = row.numberOr(QStringLiteral("cost_price"), 0);
  return allocation;
}

SaleLine readSaleLine(const RowReader& row) {
  SaleLine line;
  line.itemName = row.textOr(QStringLiteral("item_name"), QString(""));
  line.category = row.textOr(QStringLiteral("category"), QString(""));
  // The one column a line cannot lack. The rate may be missing and reads as 0, but a line without
  // a quantity fails the whole sale that holds it.
  line.quantity = row.requiredNumber(QStringLiteral("quantity"));
  line.rate = row.numberOr(QStringLiteral("rate"), 0);
  line.isSaved = row.flag(QStringLiteral("is_saved"));
  line.isLoan = row.flag(QStringLiteral("is_loan"));
  line.deleted = row.flag(QStringLiteral("deleted"));
  line.dateTime = row.instant(QStringLiteral("date_time"), businessDefaultInstant());
  line.taxPercentage = row.numberOr(QStringLiteral("tax_percentage"), 0);
  line.nonInventory = row.flag(QStringLiteral("non_inventory"));
  line.itemId = row.textOr(QStringLiteral("item_id"), QString(""));
  // The reader passed on is this line's own, so a bad allocation is reported under the line's
  // index as well as its own.
  line.stockBatchAllocations =
      decodeList<StockBatchAllocation>(row, QStringLiteral("stock_batch_allocations"), readAllocation);
  readAuditKeys(row, line);
  return line;
}

// Used for payments embedded in a sale and for a lone payment row. No owner column is read, unlike
// in the entries of _cpeFromMap.
CustomerPayment readSalePayment(const RowReader& row) {
  CustomerPayment payment;
  readReviewKeys(row, payment);
  // A payment without an id gets a new one at every decode.
  const std::optional<QString> paymentId = row.optionalText(QStringLiteral("payment_id"));
  // Only a missing or null id is replaced; an empty string is kept as the id.
  payment.paymentId = paymentId ? *paymentId : newId();
  payment.customerName = row.textOr(QStringLiteral("customer_name"), QString(""));
  payment.customerId = row.optionalText(QStringLiteral("customer_id"));
  payment.date = row.instant(QStringLiteral("date"), businessDefaultInstant());
  payment.amount = row.requiredNumber(QStringLiteral("amount"));
  payment.method = row.textOr(QStringLiteral("method"), QStringLiteral("Cash"));
  readLifecycle(row, payment, RowDates::business);
  readAuditKeys(row, payment);
  return payment;
}

// Reads the columns in order and stops at the first one that fails. A row that lacks "sale_id" and
// also holds a bad line is therefore reported for "sale_id", and no partly filled sale is
// returned.
Sale readSale(const RowReader& row) {
  Sale sale;
  readReviewKeys(row, sale);
  sale.saleId = row.requiredText(QStringLiteral("sale_id"));
  sale.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  sale.customerId = row.optionalText(QStringLiteral("customer_id"));
  // Missing gives receipt number 0, so 0 can mean that the row carried none. Numbers beyond
  // 2147483647 fail.
  sale.receiptNo = row.counter(QStringLiteral("receipt_no"));
  sale.date = row.instant(QStringLiteral("date"), businessDefaultInstant());
  sale.customerName = row.textOr(QStringLiteral("customer_name"), QString(""));
  sale.phone = row.textOr(QStringLiteral("phone"), QString(""));
  // A missing or null list gives a sale with no lines, but one bad element fails the whole sale.
  // The same holds for the payments.
  sale.lines = decodeList<SaleLine>(row, QStringLiteral("lines"), readSaleLine);
  sale.payments = decodeList<CustomerPayment>(row, QStringLiteral("payments"), readSalePayment);
  sale.stockApplied = row.flag(QStringLiteral("stock_applied"));
  sale.cloudStockApplied = row.flag(QStringLiteral("cloud_stock_applied"));
  // Taken from the row and not worked out from lines and payments, so a missing balance fails
  // instead of passing as a settled 0.
  sale.pendingBalance = row.requiredNumber(QStringLiteral("pending_balance"));
  readLifecycle(row, sale, RowDates::business);
  sale.taxPercentage = row.numberOr(QStringLiteral("tax_percentage"), 0);
  sale.taxAmount = row.numberOr(QStringLiteral("tax_amount"), 0);
  sale.taxRegistrationNumber = row.textOr(QStringLiteral("tax_registration_number"), QString(""));
  readAuditKeys(row, sale);
  return sale;
}

}  // namespace

QJsonObject SalesRows::_stockBatchAllocationToMap(const StockBatchAllocation& allocation) {
  return QJsonObject{{QStringLiteral("movement_id"), allocation.movementId},
                     {QStringLiteral("batch_id"), allocation.batchId},
                     {QStringLiteral("quantity"), allocation.quantity},
                     {QStringLiteral("cost_price"), allocation.costPrice}};
}

// A lone allocation has no naming column, so its errors begin "stock batch allocation row".
StockBatchAllocation SalesRows::_stockBatchAllocationFromMap(const QJsonObject& row) {
  return readAllocation(RowReader(row, QStringLiteral("stock batch allocation")));
}

QJsonObject SalesRows::_saleLineToMap(const SaleLine& line) {
  QJsonObject row;
  row.insert(QStringLiteral("item_name"), line.itemName);
  row.insert(QStringLiteral("category"), line.category);
  row.insert(QStringLiteral("quantity"), line.quantity);
  row.insert(QStringLiteral("rate"), line.rate);
  row.insert(QStringLiteral("is_saved"), line.isSaved);
  row.insert(QStringLiteral("is_loan"), line.isLoan);
  row.insert(QStringLiteral("deleted"), line.deleted);
  row.insert(QStringLiteral("date_time"), instantValue(line.dateTime));
  row.insert(QStringLiteral("tax_percentage"), line.taxPercentage);
  row.insert(QStringLiteral("non_inventory"), line.nonInventory);
  row.insert(QStringLiteral("item_id"), line.itemId);
  // An empty list is written as an empty array, so the key is there even for a line with no
  // allocations.
  row.insert(QStringLiteral("stock_batch_allocations"),
             encodeList(line.stockBatchAllocations, _stockBatchAllocationToMap));
  writeAuditKeys(row, line);
  return row;
}

// Alone, a missing quantity reads `sale line row: "quantity" is required`; inside a sale, the same
// reader reports the sale's id and the line's index instead.
SaleLine SalesRows::_saleLineFromMap(const QJsonObject& row) {
  return readSaleLine(RowReader(row, QStringLiteral("sale line")));
}

QJsonObject SalesRows::_customerPaymentToMap(const CustomerPayment& payment) {
  // Starts from the review columns and adds the rest to the same object. QJsonObject keeps its
  // keys sorted, so the order of the inserts does not show in the output, but inserting a key
  // twice would replace the earlier value.
  QJsonObject row = reviewKeys(payment);
  row.insert(QStringLiteral("payment_id"), payment.paymentId);
  row.insert(QStringLiteral("customer_name"), payment.customerName);
  row.insert(QStringLiteral("customer_id"), optionalTextValue(payment.customerId));
  row.insert(QStringLiteral("date"), instantValue(payment.date));
  row.insert(QStringLiteral("amount"), payment.amount);
  row.insert(QStringLiteral("method"), payment.method);
  writeLifecycle(row, payment);
  writeAuditKeys(row, payment);
  return row;
}

// Here errors show the payment's id when the row holds one as text; inside a sale they show its
// position in "payments".
CustomerPayment SalesRows::_customerPaymentFromMap(const QJsonObject& row) {
  return readSalePayment(RowReader(row, QStringLiteral("sale payment"), QStringLiteral("payment_id")));
}

QJsonObject SalesRows::_saleToMap(const Sale& sale) {
  QJsonObject row = reviewKeys(sale);
  row.insert(QStringLiteral("sale_id"), sale.saleId);
  row.insert(QStringLiteral("owner_uid"), sale.ownerUid);
  row.insert(QStringLiteral("customer_id"), optionalTextValue(sale.customerId));
  row.insert(QStringLiteral("receipt_no"), qint64(sale.receiptNo));
  row.insert(QStringLiteral("date"), instantValue(sale.date));
  row.insert(QStringLiteral("customer_name"), sale.customerName);
  row.insert(QStringLiteral("phone"), sale.phone);
  // Lines and payments are embedded whole, deleted ones included: nothing is filtered by the
  // `deleted` flag, and list order is kept.
  row.insert(QStringLiteral("lines"), encodeList(sale.lines, _saleLineToMap));
  row.insert(QStringLiteral("payments"), encodeList(sale.payments, _customerPaymentToMap));
  row.insert(QStringLiteral("stock_applied"), sale.stockApplied);
  row.insert(QStringLiteral("cloud_stock_applied"), sale.cloudStockApplied);
  row.insert(QStringLiteral("pending_balance"), sale.pendingBalance);
  writeLifecycle(row, sale);
  row.insert(QStringLiteral("tax_percentage"), sale.taxPercentage);
  row.insert(QStringLiteral("tax_amount"), sale.taxAmount);
  row.insert(QStringLiteral("tax_registration_number"), sale.taxRegistrationNumber);
  writeAuditKeys(row, sale);
  return row;
}

// The temporary reader refers to the caller's object and lives until readSale returns. The sale
// keeps no link to either.
Sale SalesRows::_saleFromMap(const QJsonObject& row) {
  return readSale(RowReader(row, kSales, QStringLiteral("sale_id")));
}

QJsonObject SalesRows::_customerToMap(const Customer& customer) {
  QJsonObject row = reviewKeys(customer);
  row.insert(QStringLiteral("customer_id"), customer.customerId);
  row.insert(QStringLiteral("owner_uid"), customer.ownerUid);
  row.insert(QStringLiteral("name"), customer.name);
  row.insert(QStringLiteral("phone"), customer.phone);
  row.insert(QStringLiteral("is_retail"), customer.isRetail);
  // A customer without an agent is written with an explicit null, which _customerFromMap reads
  // back as no value.
  row.insert(QStringLiteral("agent_id"), optionalTextValue(customer.agentId));
  writeLifecycle(row, customer);
  writeAuditKeys(row, customer);
  return row;
}

// The parameter is the raw object and `row` is the reader over it, which holds a reference, so the
// object must stay alive throughout the decode.
Customer SalesRows::_customerFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("customers"), QStringLiteral("customer_id"));
  Customer customer;
  readReviewKeys(row, customer);
  customer.customerId = row.requiredText(QStringLiteral("customer_id"));
  customer.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  // Id, owner and name must all be present, though an empty string passes; a missing phone becomes
  // an empty text instead.
  customer.name = row.requiredText(QStringLiteral("name"));
  customer.phone = row.textOr(QStringLiteral("phone"), QString(""));
  customer.isRetail = row.flag(QStringLiteral("is_retail"));
  customer.agentId = row.optionalText(QStringLiteral("agent_id"));
  readLifecycle(row, customer, RowDates::business);
  readAuditKeys(row, customer);
  return customer;
}

QJsonObject SalesRows::_cpeToMap(const CustomerPaymentEntry& entry) {
  QJsonObject row = reviewKeys(entry);
  row.insert(QStringLiteral("payment_id"), entry.paymentId);
  row.insert(QStringLiteral("owner_uid"), entry.ownerUid);
  row.insert(QStringLiteral("customer_id"), optionalTextValue(entry.customerId));
  row.insert(QStringLiteral("customer_name"), entry.customerName);
  row.insert(QStringLiteral("date"), instantValue(entry.date));
  row.insert(QStringLiteral("amount"), entry.amount);
  row.insert(QStringLiteral("method"), entry.method);
  writeLifecycle(row, entry);
  writeAuditKeys(row, entry);
  return row;
}

// Stricter than an embedded sale payment: a missing "payment_id" fails here, where readSalePayment
// would make a new id. The owner is required too.
CustomerPaymentEntry SalesRows::_cpeFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("customer_payment_entries"), QStringLiteral("payment_id"));
  CustomerPaymentEntry entry;
  readReviewKeys(row, entry);
  entry.paymentId = row.requiredText(QStringLiteral("payment_id"));
  entry.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  entry.customerId = row.optionalText(QStringLiteral("customer_id"));
  entry.customerName = row.textOr(QStringLiteral("customer_name"), QString(""));
  entry.date = row.instant(QStringLiteral("date"), businessDefaultInstant());
  entry.amount = row.requiredNumber(QStringLiteral("amount"));
  // This default is used for a missing or null method; any text that is present is kept as it
  // stands, with no check against a list of methods.
  entry.method = row.textOr(QStringLiteral("method"), QStringLiteral("cash"));
  readLifecycle(row, entry, RowDates::business);
  readAuditKeys(row, entry);
  return entry;
}

// Item prices carry no review columns, so the row starts empty instead of coming from reviewKeys,
// and the reader below skips them as well.
QJsonObject SalesRows::_customerItemPriceToMap(const CustomerItemPrice& price) {
  QJsonObject row;
  row.insert(QStringLiteral("price_id"), price.priceId);
  row.insert(QStringLiteral("owner_uid"), price.ownerUid);
  row.insert(QStringLiteral("customer_key"), price.customerKey);
  row.insert(QStringLiteral("item_id"), price.itemId);
  row.insert(QStringLiteral("item_key"), price.itemKey);
  row.insert(QStringLiteral("item_name"), price.itemName);
  row.insert(QStringLiteral("price"), price.price);
  writeLifecycle(row, price);
  writeAuditKeys(row, price);
  return row;
}

// Has no required column, unlike customers and payment entries: missing ids and keys read as empty
// text and a missing price as 0. A caller that needs a usable id or price must test for those
// values, since the decode does not fail on them.
CustomerItemPrice SalesRows::_customerItemPriceFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("customer_item_prices"), QStringLiteral("price_id"));
  CustomerItemPrice price;
  price.priceId = row.textOr(QStringLiteral("price_id"), QString(""));
  price.ownerUid = row.textOr(QStringLiteral("owner_uid"), QString(""));
  price.customerKey = row.textOr(QStringLiteral("customer_key"), QString(""));
  price.itemId = row.textOr(QStringLiteral("item_id"), QString(""));
  price.itemKey = row.textOr(QStringLiteral("item_key"), QString(""));
  price.itemName = row.textOr(QStringLiteral("item_name"), QString(""));
  price.price = row.numberOr(QStringLiteral("price"), 0);
  readLifecycle(row, price, RowDates::business);
  readAuditKeys(row, price);
  return price;
}
