/*
 * Adds up each product's stock from the items, batches, sales and stock journal, then reports
 * every pair of figures that disagrees. The sums gather in one map keyed by product name, which
 * must be complete before the last loop compares them. With 20 in, 6 sold by applied sales and
 * nothing pending, the item and batches must show 14, the journal 6 and the reservation 0.
 */
#include "soak_stock.h"

#include "records/stock_movement.h"
#include "state/app_state.h"

#include <QMap>
#include <QSet>

#include <cmath>

namespace {

struct SoakProductStock {
  double itemQuantity = 0;
  double batchRemainders = 0;
  double cameIn = 0;
  double soldByAppliedSales = 0;
  double askedByUnappliedSales = 0;
  double journalledOut = 0;
};

// Either flag is enough, so a sale marked only by the backend's side counts as taken, not as
// waiting.
bool soakSaleTookStock(const Sale& sale) { return sale.stockApplied || sale.cloudStockApplied; }

bool soakCountsForStock(const SaleLine& line) { return line.isSaved && !line.deleted && !line.nonInventory; }

// The sums are doubles, so exact equality could fail on rounding alone.
bool soakSame(double a, double b) { return std::abs(a - b) < 1e-6; }

}  // namespace

QStringList soakStockProblems(const QString& place, AppState& books, bool everySaleApplied) {
  QMap<QString, SoakProductStock> products;
  for (const Item& item : std::as_const(books.items))
    if (!item.deleted) products[item.name].itemQuantity += item.quantity;
  for (const StockBatch& batch : std::as_const(books.stockBatches)) {
    if (batch.deleted) continue;
    products[batch.productName].batchRemainders += batch.remainingQuantity;
    products[batch.productName].cameIn += batch.totalQuantity;
  }
  QStringList problems;
  for (const Sale& sale : std::as_const(books.sales)) {
    if (sale.deleted) continue;
    bool hasStockLine = false;
    for (const SaleLine& line : sale.lines) {
      if (!soakCountsForStock(line)) continue;
      hasStockLine = true;
      // Creates the entry when no item or batch has this name. An applied sale of 3 of such a
      // product leaves 0 - 3 = -3 against empty batches, and is reported.
      SoakProductStock& stock = products[line.itemName];
      (soakSaleTookStock(sale) ? stock.soldByAppliedSales : stock.askedByUnappliedSales) += line.quantity;
    }
    // A sale with no line that counts for stock is passed over, as it has nothing to take.
    if (everySaleApplied && hasStockLine && !soakSaleTookStock(sale))
      problems << place + QStringLiteral(": live sale %1 never took its stock").arg(sale.saleId);
  }
  // Reversed ids are collected in a pass of their own, so a reversal counts wherever it stands in
  // the journal. An out of 3 that was reversed and a new out of 5 add up to 5.
  const QList<StockMovement> journal = books.storage().loadStockMovements();
  QSet<QString> reversed;
  for (const StockMovement& entry : journal)
    if (!entry.reversesMovementId.isEmpty()) reversed.insert(entry.reversesMovementId);
  for (const StockMovement& entry : journal)
    if (entry.type == StockMovementType::stockOut && !reversed.contains(entry.movementId))
      products[entry.productName].journalledOut += std::abs(entry.quantity);

  for (auto product = products.cbegin(); product != products.cend(); ++product) {
    const SoakProductStock& s = product.value();
    const QString where = place + QLatin1Char(' ') + product.key();
    const double left = s.cameIn - s.soldByAppliedSales;
    if (!soakSame(s.itemQuantity, s.batchRemainders))
      problems << where + QStringLiteral(": item quantity %1, batches hold %2").arg(s.itemQuantity).arg(s.batchRemainders);
    if (!soakSame(s.batchRemainders, left))
      problems << where + QStringLiteral(": batches hold %1, came in %2 less sold %3 is %4")
                              .arg(s.batchRemainders)
                              .arg(s.cameIn)
                              .arg(s.soldByAppliedSales)
                              .arg(left);
    if (!soakSame(s.journalledOut, s.soldByAppliedSales))
      problems << where + QStringLiteral(": the journal took out %1, the applied sales %2")
                              .arg(s.journalledOut)
                              .arg(s.soldByAppliedSales);
    // Asks the sale operations for their own figure, to set against the sum made here from the
    // unapplied sales.
    const double reserved = books.saleOperations.reservedQuantityForPendingSales(product.key());
    if (!soakSame(reserved, s.askedByUnappliedSales))
      problems << where + QStringLiteral(": %1 reserved, the unapplied sales ask for %2")
                              .arg(reserved)
                              .arg(s.askedByUnappliedSales);
  }
  return problems;
}
