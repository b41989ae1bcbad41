/*
 * Builds the daily stock report by feeding signed quantities from purchases, sales, stock batches,
 * item edits and items into one builder, which adds them up per product key. The builder places
 * each movement before, on or after the report day, then filters, sorts and numbers the products
 * that have something to show. The order of the passes matters: the first movement met for a
 * product gives its description, and the first non-empty category gives its unit.
 */
#include "domain/ledger/ledger_service.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// What one product gathers while the report is built.
struct StockReportAccumulator {
  QString description;
  QString unit;
  double opening = 0;
  double received = 0;
  double consumption = 0;
  double closing = 0;

  // Values within 0.001 of zero are rounding left-overs, not stock.
  bool hasVisibleQuantity() const {
    constexpr double kVisible = 0.001;
    // Any one figure is enough: opening 5 with consumption 5 closes at 0, yet the product is still
    // listed.
    return std::fabs(opening) > kVisible || std::fabs(received) > kVisible || std::fabs(consumption) > kVisible ||
           std::fabs(closing) > kVisible;
  }
};

class StockReportBuilder {
public:
  explicit StockReportBuilder(const std::optional<DateTime>& reportDate) {
    // Both bounds stay empty without a date, so count() takes neither the early nor the late
    // branch and puts every movement on the day.
    if (!reportDate) return;
    const DateTime& d = *reportDate;
    dayStart_ = DateTime::local(d.year(), d.month(), d.day());
    // The day ends where the next one starts: a movement in the last fraction of its last
    // millisecond is still on the day, as the ledger's own day filter counts it.
    const QDate next = QDate(d.year(), d.month(), d.day()).addDays(1);
    nextDayStart_ = DateTime::local(next.year(), next.month(), next.day());
  }

  // Counts `quantity` (signed) at `date` for the product `name`; `category` may fill an empty
  // unit (an item edit brings none).
  void count(const QString& name, const std::optional<QString>& category, double quantity, const DateTime& date) {
    const QString key = ledgerProductKey(name);
    if (key.isEmpty()) return;
    auto place = placeOfKey_.constFind(key);
    if (place == placeOfKey_.cend()) {
      // The map holds an index, not a pointer, because a later append may move the products in
      // memory.
      place = placeOfKey_.insert(key, products_.size());
      products_.append({.description = name.trimmed(), .unit = category ? category->trimmed() : QString()});
    }
    StockReportAccumulator& product = products_[*place];
    if (product.unit.isEmpty() && category) product.unit = category->trimmed();
    // Earlier movements stay signed in the opening. With +10 before the day, then +5 and -3 on it,
    // the product gets opening 10, received 5, consumption 3 and closing 12.
    if (dayStart_ && date < *dayStart_) {
      product.opening += quantity;
      product.closing += quantity;
    } else if (nextDayStart_ && !(date < *nextDayStart_)) {
      // A later movement changes no figure, but its product is already entered above and may owe
      // its description and unit to it. If nothing else counts, its zeros keep it out of the rows.
      return;
    } else {
      if (quantity >= 0) product.received += quantity;
      else product.consumption += std::fabs(quantity);
      product.closing += quantity;
    }
  }

  QList<StockReportRow> rows(const QString& itemQuery) const {
    const QString search = itemQuery.trimmed().toLower();
    QList<const StockReportAccumulator*> shown;
    for (const StockReportAccumulator& product : products_)
      if ((search.isEmpty() || product.description.toLower().contains(search)) && product.hasVisibleQuantity())
        shown.append(&product);
    std::stable_sort(shown.begin(), shown.end(), [](const StockReportAccumulator* a, const StockReportAccumulator* b) {
      return a->description.toLower() < b->description.toLower();
    });
    QList<StockReportRow> rows;
    // The size is read before the append, so numbering starts at 1 and has no gaps after
    // filtering.
    rows.reserve(shown.size());
    for (const StockReportAccumulator* product : shown)
      rows.append({.serialNo = int(rows.size()) + 1,
                   .description = product->description,
                   .unit = product->unit,
                   .opening = product->opening,
                   .received = product->received,
                   .consumption = product->consumption,
                   .closing = product->closing});
    return rows;
  }

private:
  std::optional<DateTime> dayStart_;
  std::optional<DateTime> nextDayStart_;
  QList<StockReportAccumulator> products_;
  QHash<QString, qsizetype> placeOfKey_;
};

}  // namespace

QList<StockReportRow> LedgerService::buildStockReportRows(const LedgerRecords& records, const QString& itemQuery,
                                                          std::optional<DateTime> reportDate,
                                                          const std::atomic<bool>* cancelled) const {
  // A null flag means the build cannot be cancelled. Relaxed order is enough, as the flag only
  // says stop and guards no other data.
  const auto stopped = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
  const QSet<QString> tracked = batchTrackedProducts(records.stockBatches);
  StockReportBuilder report(reportDate);
  // Only stock that entered or left inventory counts.
  for (const Purchase& purchase : records.purchases) {
    if (stopped()) return {};
    if (purchase.deleted) continue;
    // Each line is dated by itself, so lines of one purchase can fall on different sides of the
    // report day.
    for (const PurchaseLine& line : purchase.lines)
      if (line.isSaved && !line.deleted && line.syncedToInventory && line.quantity > 0)
        report.count(line.product, line.category, line.quantity, line.dateTime);
  }
  for (const Sale& sale : records.sales) {
    if (stopped()) return {};
    if (sale.deleted) continue;
    for (const SaleLine& line : sale.lines)
      if (line.isSaved && !line.deleted && line.quantity > 0)
        report.count(line.itemName, line.category, -line.quantity, line.dateTime);
  }
  // The total quantity is counted, not what is left, since sales are subtracted as movements of
  // their own.
  for (const StockBatch& batch : records.stockBatches)
    if (!batch.deleted && batch.totalQuantity > 0 &&
        (batch.sourceType == StockSourceType::manualAdd || batch.sourceType == StockSourceType::adjustment))
      report.count(batch.productName, batch.category, batch.totalQuantity, batch.createdAt);
  for (const ItemEditHistory& edit : records.itemEditHistory) {
    const double change = edit.newQuantity - edit.previousQuantity;
    // Only reductions of batch-tracked products count: an edit from 10 to 7 adds -3, while a rise
    // is skipped. There is no category to pass, so the unit must come from another movement.
    if (change < 0 && tracked.contains(ledgerProductKey(edit.itemName)))
      report.count(edit.itemName, std::nullopt, change, edit.editedAt);
  }
  // An item's own quantity counts only when no live batch tracks its product and it names no
  // source purchase, so that stock already entered through those is not added again.
  for (const Item& item : records.items)
    if (!item.deleted && item.quantity > 0 && item.sourcePurchaseId.isEmpty() &&
        !tracked.contains(ledgerProductKey(item.name)))
      report.count(item.name, item.category, item.quantity, item.createdAt);
  // The later loops don't look at the flag, so this last check keeps a cancelled build from
  // returning rows.
  if (stopped()) return {};
  return report.rows(itemQuery);
}

StockReportSummary LedgerService::calculateStockReportSummary(const QList<StockReportRow>& rows) const {
  StockReportSummary summary;
  // The totals cover just the rows passed in, so rows narrowed by a search give narrowed totals,
  // and no rows give zeros.
  for (const StockReportRow& row : rows) {
    summary.opening += row.opening;
    summary.received += row.received;
    summary.consumption += row.consumption;
    summary.closing += row.closing;
  }
  return summary;
}
