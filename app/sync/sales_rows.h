#pragma once

#include "records/customer.h"
#include "records/customer_item_price.h"
#include "records/customer_payment.h"
#include "records/customer_payment_entry.h"
#include "records/sale.h"

#include <QJsonObject>

// Backend rows of the sales side: "sales" (with its embedded lines, their stock batch
// allocations and its payments), "customers", "customer_payment_entries" and
// "customer_item_prices". Decoders throw RowDecodeError for a row they cannot read.
class SalesRows {
public:
  static QJsonObject _saleToMap(const Sale& sale);
  static Sale _saleFromMap(const QJsonObject& row);
  static QJsonObject _saleLineToMap(const SaleLine& line);
  static SaleLine _saleLineFromMap(const QJsonObject& row);
  static QJsonObject _stockBatchAllocationToMap(const StockBatchAllocation& allocation);
  static StockBatchAllocation _stockBatchAllocationFromMap(const QJsonObject& row);
  // A payment embedded in a sale; it carries no "owner_uid".
  static QJsonObject _customerPaymentToMap(const CustomerPayment& payment);
  static CustomerPayment _customerPaymentFromMap(const QJsonObject& row);

  static QJsonObject _customerToMap(const Customer& customer);
  static Customer _customerFromMap(const QJsonObject& row);
  static QJsonObject _cpeToMap(const CustomerPaymentEntry& entry);
  static CustomerPaymentEntry _cpeFromMap(const QJsonObject& row);
  static QJsonObject _customerItemPriceToMap(const CustomerItemPrice& price);
  static CustomerItemPrice _customerItemPriceFromMap(const QJsonObject& row);
};
