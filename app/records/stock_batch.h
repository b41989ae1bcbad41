#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// Where a stock batch came from; the order is the stored index.
enum class StockSourceType { purchase, manualAdd, adjustment };

QString stockSourceTypeName(StockSourceType type);

// Comparisons of stock quantities use this absolute tolerance everywhere.
inline constexpr double kStockTolerance = 0.001;

// The hash of a name's product key as a scan last made it, with the name it was made from. The
// name is held as a shared copy: while the copy holds the name's text, any change to the batch's
// name gives it text of its own, so comparing the two texts' data tells whether the hash still
// belongs to the name. Only the first-in-first-out scans (domain/stock_candidates.h) read and
// write it.
struct ProductKeyHashMemo {
  QString name;
  std::uint64_t hash = 0;
};

// One quantity of one item's stock that came in together at one unit cost: the layer from
// which stock is consumed first in, first out.
struct StockBatch : AuditedRecord {
  // The fields a first-in-first-out scan reads of every batch come first and together, so
  // that a scan over thousands of batches touches one cache line of each.
  double remainingQuantity = 0;
  // The item's name when the batch was made; stock is matched to items by this name.
  QString productName;
  bool deleted = false;
  // Kept by the scans so that a batch's name is keyed once, not at every lookup.
  mutable ProductKeyHashMemo productKeyHash{};
  std::int64_t id = kAutoIncrementId;
  QString batchId;
  QString ownerUid;
  QString category;
  double totalQuantity = 0;
  StockSourceType sourceType = StockSourceType::purchase;
  // "<purchase id>::<line id>" or the bare purchase id, "manual_<epoch ms>", or the backend's id.
  QString sourceId;
  double costPrice = 0;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<DateTime> deletedAt;

  // A new batch: a fresh batch id, created and updated now. The caller fills in the rest.
  static StockBatch create();

  double consumedQuantity() const { return totalQuantity - remainingQuantity; }
  // A fraction: 1.0 is fully consumed.
  double consumptionPercent() const {
    return totalQuantity > 0 ? (totalQuantity - remainingQuantity) / totalQuantity : 0;
  }
  bool isFullyConsumed() const { return remainingQuantity <= kStockTolerance; }
  bool isAvailable() const { return !deleted && remainingQuantity > kStockTolerance; }
  QString toString() const;

  static const RecordSchema<StockBatch>& schema();
};

// The one key by which an item, its stock batches, sale lines and remembered prices meet: the
// name lower-cased with every character that is not a letter or a digit removed, so "Cotton
// Yarn", " cotton-yarn" and "COTTON_YARN" are one product. Letters and digits of every script
// count, so names written in Urdu match too. A name without letters or digits has the empty key,
// which matches nothing. Stored names are never rewritten; only their keys are compared.
QString productKey(const QString& productName);
// Whether a character is kept in a product key (after lower-casing).
inline bool keptInProductKey(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
  return c.isLetterOrNumber();
}
