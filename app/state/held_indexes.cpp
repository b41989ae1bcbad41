/*
 * Supplies the functions that turn a held record into its index keys, and builds the indexes from
 * them. HeldIndex calls these functions when it makes itself and again on each put, so a key may
 * depend on nothing but the record.
 */
#include "state/held_indexes.h"

#include "state/customer_balances.h"

namespace {

QString saleId(const Sale& sale) { return sale.saleId; }
QString saleCustomer(const Sale& sale) { return CustomerBalances::balanceKeyOf(sale.customerId); }
// Deleted sales all share the empty key, so a lookup of "41" finds live sales alone.
QString saleReceiptNo(const Sale& sale) { return sale.deleted ? QString() : QString::number(sale.receiptNo); }
// Either stock flag is enough to take a sale off the waiting list.
QString saleStockWait(const Sale& sale) {
  return sale.deleted || sale.stockApplied || sale.cloudStockApplied ? QString() : HeldIndexes::kAwaitingStock;
}
QString paymentCustomer(const CustomerPayment& payment) { return CustomerBalances::balanceKeyOf(payment.customerId); }
QString batchProduct(const StockBatch& batch) { return productKey(batch.productName); }
QString batchId(const StockBatch& batch) { return batch.batchId; }
QString itemProduct(const Item& item) { return productKey(item.name); }
QString itemId(const Item& item) { return item.itemId; }
QString heldPurchaseId(const Purchase& purchase) { return purchase.purchaseId; }
QString heldPurchaseParty(const Purchase& purchase) { return purchase.partyId; }
QString heldPartyId(const Party& party) { return party.partyId; }
QString paymentParty(const Payment& payment) { return payment.partyId; }

}  // namespace

const QString HeldIndexes::kAwaitingStock = QStringLiteral("awaiting");

// The place of a function in its braces is the key number callers pass to positions(), so it must
// match the enum order in the header: saleByReceiptNo is 2, the third function.
HeldIndexes::HeldIndexes()
    : sales({&saleId, &saleCustomer, &saleReceiptNo, &saleStockWait}),
      customerPayments({&paymentCustomer}),
      stockBatches({&batchProduct, &batchId}),
      items({&itemProduct, &itemId}),
      purchases({&heldPurchaseId, &heldPurchaseParty}),
      parties({&heldPartyId}),
      payments({&paymentParty}) {}

void HeldIndexes::forgetAll() {
  sales.forget();
  customerPayments.forget();
  stockBatches.forget();
  items.forget();
  purchases.forget();
  parties.forget();
  payments.forget();
}
