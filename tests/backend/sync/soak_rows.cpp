/*
 * Turns the records of a device or the backend into plain text rows and compares two such sets.
 * Both sides go through the same value and fingerprint helpers, so a format change reaches both at
 * once and cannot show up as a difference by itself. The row builders fill a map by table and key,
 * and soakDifferences then walks the keys of both maps and compares fingerprints, not values.
 */
#include "soak_rows.h"

#include "common/run_task.h"
#include "state/app_state.h"
#include "sync/sync_cursor.h"
#include "sync/table_gateway.h"

#include <algorithm>

namespace {

QString soakNumber(double value) { return QString::number(value, 'g', 12); }

// What every row of a record kind shares in its fingerprint. The update time is left out: a
// device may stamp a row again without changing it.
template <class R>
QString soakCommonPrint(const R& record) {
  return QStringLiteral("deleted=%1 review=%2").arg(record.deleted).arg(record.reviewStatus);
}

// Works for any record with `deleted` and `reviewStatus`. `extra` reaches only the fingerprint, so
// it can make two places differ without changing the user's value. A second row with the same key
// replaces the first.
template <class R>
void soakAdd(SoakTables& tables, const QString& table, const QString& key, const R& record, const QString& value,
             const QString& extra = QString()) {
  tables[table].insert(key, SoakRow{value, record.deleted, value + QLatin1Char(' ') + soakCommonPrint(record) + extra});
}

QString soakSaleFlags(const Sale& sale) {
  return QStringLiteral(" applied=%1/%2").arg(sale.stockApplied).arg(sale.cloudStockApplied);
}

// Holds the tables whose records have the same type on a device and from the backend, so one
// function serves both.
void soakAddCommonLists(SoakTables& tables, const QList<Party>& parties, const QList<Customer>& customers,
                        const QList<Sale>& sales, const QList<Purchase>& purchases, const QList<Payment>& payments) {
  for (const Party& party : parties) soakAdd(tables, QStringLiteral("parties"), party.partyId, party, soakValueOf(party));
  for (const Customer& customer : customers)
    soakAdd(tables, QStringLiteral("customers"), customer.customerId, customer, soakValueOf(customer));
  for (const Sale& sale : sales) soakAdd(tables, QStringLiteral("sales"), sale.saleId, sale, soakValueOf(sale), soakSaleFlags(sale));
  for (const Purchase& purchase : purchases)
    soakAdd(tables, QStringLiteral("purchases"), purchase.purchaseId, purchase, soakValueOf(purchase));
  for (const Payment& payment : payments)
    soakAdd(tables, QStringLiteral("payments"), payment.paymentId, payment, soakValueOf(payment));
}

void soakAddItem(SoakTables& tables, const Item& item) {
  const QString value = item.name + QStringLiteral(" qty=") + soakNumber(item.quantity);
  soakAdd(tables, QStringLiteral("items"), item.itemId, item, value);
}

// Builds its row by hand instead of through soakAdd, so a batch's fingerprint carries the deleted
// flag but no review state.
void soakAddBatch(SoakTables& tables, const StockBatch& batch) {
  const QString value = batch.productName + QStringLiteral(" total=") + soakNumber(batch.totalQuantity) +
                        QStringLiteral(" left=") + soakNumber(batch.remainingQuantity);
  const QString print = value + QStringLiteral(" deleted=%1").arg(batch.deleted);
  tables[QStringLiteral("stock_batches")].insert(batch.batchId, SoakRow{value, batch.deleted, print});
}

}  // namespace

QString soakAmountValue(double amount) { return QStringLiteral("amount=") + soakNumber(amount); }

QString soakValueOf(const Party& party) { return party.name + QLatin1Char('/') + party.phone; }
QString soakValueOf(const Customer& customer) { return customer.name + QLatin1Char('/') + customer.phone; }
QString soakValueOf(const Payment& payment) { return soakAmountValue(payment.amount); }

// Only saved, live lines count. Sorting makes the text independent of line order, and repeated
// items stay separate: Tea 2 and Tea 1 give "Tea:1,Tea:2" in either order.
QString soakValueOf(const Sale& sale) {
  QStringList lines;
  for (const SaleLine& line : sale.lines)
    if (!line.deleted && line.isSaved) lines << line.itemName + QLatin1Char(':') + soakNumber(line.quantity);
  std::sort(lines.begin(), lines.end());
  return lines.join(QLatin1Char(','));
}

// Like the sale's value, but a purchase line is left out only when it is deleted; there is no
// saved check.
QString soakValueOf(const Purchase& purchase) {
  QStringList lines;
  for (const PurchaseLine& line : purchase.lines)
    if (!line.deleted) lines << line.product + QLatin1Char(':') + soakNumber(line.quantity);
  std::sort(lines.begin(), lines.end());
  return lines.join(QLatin1Char(','));
}

SoakTables soakTablesOf(const AppState& books) {
  SoakTables tables;
  soakAddCommonLists(tables, books.parties, books.customers, books.sales, books.purchases, books.payments);
  for (const CustomerPayment& payment : books.customerPayments)
    soakAdd(tables, QStringLiteral("customer_payments"), payment.paymentId, payment, soakAmountValue(payment.amount));
  for (const Item& item : books.items) soakAddItem(tables, item);
  for (const StockBatch& batch : books.stockBatches) soakAddBatch(tables, batch);
  return tables;
}

// Each pull starts from the epoch, so it asks for the owner's rows from the beginning and not just
// recent changes. The pulls run one after another, each with its own 60 second limit, so a write
// landing between them can show in one table and not in another.
SoakTables soakBackendTables(TableGateway& gateway, const QString& ownerUid) {
  const DateTime all = SyncCursorStore::epoch();
  SoakTables tables;
  // These five pulls are arguments of one call, and C++ leaves their order open, so nothing may
  // depend on which runs first.
  soakAddCommonLists(tables, runTask(gateway.pullParties(ownerUid, all), 60000),
                     runTask(gateway.pullCustomers(ownerUid, all), 60000),
                     runTask(gateway.pullSales(ownerUid, all), 60000),
                     runTask(gateway.pullPurchases(ownerUid, all), 60000),
                     runTask(gateway.pullPayments(ownerUid, all), 60000));
  // The backend's entries are another type than the device's customer payments, but both are
  // reduced to the amount under the same table name and key.
  for (const CustomerPaymentEntry& payment : runTask(gateway.pullCustomerPaymentEntries(ownerUid, all), 60000))
    soakAdd(tables, QStringLiteral("customer_payments"), payment.paymentId, payment, soakAmountValue(payment.amount));
  for (const Item& item : runTask(gateway.pullItems(ownerUid, all), 60000)) soakAddItem(tables, item);
  for (const StockBatch& batch : runTask(gateway.pullStockBatches(ownerUid, all), 60000)) soakAddBatch(tables, batch);
  return tables;
}

QStringList soakDifferences(const QString& leftName, const SoakTables& left, const QString& rightName,
                            const SoakTables& right, const QSet<QString>& skipped) {
  QStringList differences;
  // Names and keys are gathered from both sides, so a table or row that only one place holds is
  // still compared.
  QStringList tableNames = left.keys() + right.keys();
  tableNames.removeDuplicates();
  for (const QString& table : std::as_const(tableNames)) {
    const QMap<QString, SoakRow> leftRows = left.value(table);
    const QMap<QString, SoakRow> rightRows = right.value(table);
    QStringList keys = leftRows.keys() + rightRows.keys();
    keys.removeDuplicates();
    for (const QString& key : std::as_const(keys)) {
      if (skipped.contains(table + QLatin1Char(':') + key)) continue;
      // Live rows must agree; a deleted row may be held or not (the lists keep few of them).
      const auto l = leftRows.constFind(key);
      const auto r = rightRows.constFind(key);
      // A missing row and a deleted one become the same text. Deleted here and missing there is
      // therefore no difference, while live here and missing there is one.
      const QString leftPrint = l == leftRows.cend() || l->deleted ? QStringLiteral("(not live)") : l->fingerprint;
      const QString rightPrint = r == rightRows.cend() || r->deleted ? QStringLiteral("(not live)") : r->fingerprint;
      // The six texts go into one arg call, which fills them in a single pass. With chained calls,
      // a name containing "%1" would itself be filled in.
      if (leftPrint != rightPrint)
        differences << QStringLiteral("%1 %2: %3 [%4] vs [%5] %6")
                           .arg(table, key, leftName, leftPrint, rightPrint, rightName);
    }
  }
  return differences;
}
