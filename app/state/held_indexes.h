#pragma once

// The indexes by which the sale and purchase paths find their few held records on a large shop
// (held_index.h): a sale by its id, a customer's sales and payments, a product's batches and items,
// a batch or an item by its id, a purchase by its id or its party, and a party and a party's
// payments by the party id. (Remembered prices are found through their own list,
// CustomerItemPriceList, and lookup, PriceLookup.)

#include "records/customer_payment.h"
#include "records/item.h"
#include "records/party.h"
#include "records/payment.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "records/stock_batch.h"
#include "state/held_index.h"

struct HeldIndexes {
  enum SaleKey : std::size_t { saleById, saleByCustomer, saleByReceiptNo, saleAwaitingStock };
  enum BatchKey : std::size_t { batchByProduct, batchById };
  enum ItemKey : std::size_t { itemByProduct, itemById };
  enum PurchaseKey : std::size_t { purchaseById, purchaseByParty };

  HeldIndexes();

  // Sales by sale id, by balance key (CustomerBalances::balanceKeyOf), by the receipt number of
  // a live sale (the empty text for a deleted one) and by whether a live sale still waits for
  // its stock (kAwaitingStock) or not (the empty text).
  HeldIndex<Sale, 4> sales;
  static const QString kAwaitingStock;
  // Separate customer payments by balance key.
  HeldIndex<CustomerPayment, 1> customerPayments;
  // Batches by product key and by batch id.
  HeldIndex<StockBatch, 2> stockBatches;
  // Items by product key and by item id.
  HeldIndex<Item, 2> items;
  // Purchases by purchase id and by party id.
  HeldIndex<Purchase, 2> purchases;
  // Parties by party id, and payments by the id of the party they pay (both as stored).
  HeldIndex<Party, 1> parties;
  HeldIndex<Payment, 1> payments;

  // Lets go of every index and the list copies they keep: a load has just replaced the lists.
  void forgetAll();
};
