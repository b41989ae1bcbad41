/*
 * Derives a sale's money figures and batch status from its lines on each call and describes the
 * record for storage. The results are not kept in members, so they follow any change to the lines.
 * The sums of quantity times rate skip deleted lines, while the cost sum takes every line; gross
 * profit and margin combine the two. The schema reports these same methods as computed entries
 * beside the stored members.
 */
#include "records/sale.h"

#include "base/ids.h"

#include <QStringList>

Sale Sale::create() {
  Sale sale;
  sale.saleId = newId();
  sale.createdAt = DateTime::now();
  sale.updatedAt = DateTime::now();
  return sale;
}

double Sale::total() const {
  double sum = 0;
  for (const auto& line : lines)
    if (!line.deleted) sum += line.quantity * line.rate;
  return sum;
}

// Each line applies its own percentage, so the sale's taxPercentage and taxAmount play no part
// here. 100 at 5 percent and 50 untaxed give 155.
double Sale::totalWithTax() const {
  double sum = 0;
  for (const auto& line : lines)
    if (!line.deleted) sum += line.totalWithTax();
  return sum;
}

double Sale::totalCogs() const {
  double sum = 0;
  // No deleted check is made, so allocations left on a removed line would still count as cost.
  for (const auto& line : lines) sum += line.totalCogs();
  return sum;
}

// Untaxed sales less cost, as a share of untaxed sales: a total of 200 with a cost of 150 gives
// 25. The result is negative when the cost exceeds the total.
double Sale::profitMarginPercent() const {
  const double amount = total();
  // Written as a negated comparison so that a not-a-number total returns 0 too, along with zero
  // and negative ones, before the division below.
  if (!(amount > 0)) return 0;
  return (amount - totalCogs()) / amount * 100;
}

bool Sale::hasCompleteBatchData() const {
  if (lines.isEmpty()) return false;
  for (const auto& line : lines) {
    // These lines need no batch, so they can't make the sale incomplete. A sale made up of them
    // alone comes out as complete, whereas one without lines does not.
    if (line.deleted || line.quantity <= 0 || line.nonInventory) continue;
    if (!line.hasBatchAllocations()) return false;
  }
  return true;
}

QString Sale::batchSummary() const {
  QStringList pieces;
  for (const auto& line : lines) {
    if (line.deleted || !line.hasBatchAllocations()) continue;
    const auto count = line.stockBatchAllocations.size();
    // One pass over the pattern: an item name holding "%2" must come out as typed.
    pieces << QStringLiteral("%1(%2 batch%3)")
                  .arg(line.itemName, QString::number(count), count >= 2 ? QStringLiteral("es") : QString());
  }
  return pieces.isEmpty() ? QStringLiteral("-") : pieces.join(QStringLiteral(", "));
}

const RecordSchema<Sale>& Sale::schema() {
  // Built once, on the first call, and shared by every later one. Lines and payments bring in
  // their own schemas, so a change to a line's stored fields belongs there.
  static const auto s = RecordSchema<Sale>("Sale", CollectionKind::business)
                            .backend({.table = "sales", .conflictTarget = "sale_id"})
                            .id(&Sale::id)
                            .computed("batchSummary", [](const Sale& r) { return r.batchSummary(); })
                            .field("cloudStockApplied", &Sale::cloudStockApplied)
                            .createdAt("createdAt", &Sale::createdAt)
                            .auditFields()
                            // Kept for filters, without an index: no look-up reads sales by
                            // customer (a customer's sales are found among those held), and each
                            // sale took an entry in it.
                            .field("customerId", &Sale::customerId, {.unindexedColumn = true})
                            .field("customerName", &Sale::customerName)
                            .field("date", &Sale::date)
                            .deletedFlag("deleted", &Sale::deleted)
                            .field("deletedAt", &Sale::deletedAt)
                            .computed("grossProfit", [](const Sale& r) { return r.grossProfit(); })
                            .computed("hasCompleteBatchData", [](const Sale& r) { return r.hasCompleteBatchData(); })
                            .list("lines", &Sale::lines, SaleLine::schema())
                            .owner("ownerUid", &Sale::ownerUid, {.required = true})
                            .list("payments", &Sale::payments, CustomerPayment::schema())
                            .field("pendingBalance", &Sale::pendingBalance, {.readDefault = 0.0, .required = true})
                            .field("phone", &Sale::phone)
                            .computed("profitMarginPercent", [](const Sale& r) { return r.profitMarginPercent(); })
                            .field("receiptNo", &Sale::receiptNo)
                            .reviewFields()
                            .key("saleId", &Sale::saleId, {.required = true})
                            .field("stockApplied", &Sale::stockApplied)
                            .field("taxAmount", &Sale::taxAmount, {.readDefault = 0.0})
                            .field("taxPercentage", &Sale::taxPercentage, {.readDefault = 0.0})
                            .field("taxRegistrationNumber", &Sale::taxRegistrationNumber)
                            .computed("total", [](const Sale& r) { return r.total(); })
                            .computed("totalCogs", [](const Sale& r) { return r.totalCogs(); })
                            .computed("totalWithTax", [](const Sale& r) { return r.totalWithTax(); })
                            .updatedAt("updatedAt", &Sale::updatedAt);
  return s;
}
