#pragma once

#include "records/customer.h"
#include "records/factory_expense.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/party.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "records/stock_batch.h"

#include <QList>

// The large-shop data set the benchmarks share: three years of a busy wholesale and retail shop,
// made the same way on every run from a fixed seed, so that figures from different benchmarks
// and runs speak of the same data.
struct LargeShop {
  static constexpr int kProducts = 800;
  static constexpr int kCustomers = 400;
  static constexpr int kParties = 120;
  static constexpr int kPurchases = 6000;  // two or three lines each
  static constexpr int kSales = 30000;     // one to five lines each
  static constexpr int kManualBatches = 1500;
  static constexpr int kItemEdits = 2000;
  static constexpr int kExpenseSheets = 1500;

  QString ownerUid;
  QList<Item> items;
  QList<Customer> customers;
  QList<Party> parties;
  QList<Purchase> purchases;
  QList<Sale> sales;
  QList<StockBatch> stockBatches;  // one per purchase line taken into stock, plus manual ones
  QList<ItemEditHistory> itemEditHistory;
  QList<FactoryExpense> factoryExpenses;

  static LargeShop generate();
};
