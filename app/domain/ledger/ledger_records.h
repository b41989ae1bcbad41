#pragma once

#include "records/factory_expense.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "records/stock_batch.h"

#include <QList>
#include <QSet>
#include <QString>

// The business records the ledger and the stock report are computed from. Qt lists share their
// data, so filling this from the business state's lists copies nothing.
struct LedgerRecords {
  QList<FactoryExpense> factoryExpenses{};
  QList<ItemEditHistory> itemEditHistory{};
  QList<Item> items{};
  QList<Purchase> purchases{};
  QList<Sale> sales{};
  QList<StockBatch> stockBatches{};
};

// The ledger's product key: the name trimmed and lower-cased, nothing more.
QString ledgerProductKey(const QString& name);

// The keys of the products that stock batches track: every live batch with a non-blank name,
// whatever its source or remaining quantity.
QSet<QString> batchTrackedProducts(const QList<StockBatch>& batches);
