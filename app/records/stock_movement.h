#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>

// What happened to the stock; the order is the stored index.
enum class StockMovementType { stockIn, stockOut, adjustmentIn, adjustmentOut, reversal };
// Which kind of record caused the movement; the order is the stored index.
enum class StockMovementSourceType { purchase, sale, manualItem, adjustment, system };

QString stockMovementTypeName(StockMovementType type);
QString stockMovementSourceTypeName(StockMovementSourceType type);

// One entry of the append-only stock journal. A correction is a new `reversal` movement naming
// the movement it reverses; quantities are never negative, the direction is in `type`.
struct StockMovement : AuditedRecord {
  std::int64_t id = kAutoIncrementId;
  QString movementId;
  QString ownerUid;
  // "" when the writer did not know it (a sale's stock-out).
  QString itemId;
  QString productName;
  QString category;
  StockMovementType type = StockMovementType::stockIn;
  StockMovementSourceType sourceType = StockMovementSourceType::purchase;
  // The sale id, the purchase id, or the item id of a manual change.
  QString sourceId;
  // For a sale "<sale id>:<item name>:<line date-time>", for a purchase its line id; "" otherwise.
  QString sourceLineId;
  QString reversesMovementId;
  QString relatedBatchId;
  // The business mutation command during which it was recorded; "" when none.
  QString commandUuid;
  double quantity = 0;
  double unitCost = 0;
  double unitSalePrice = 0;
  QString note;
  // When the stock changed in business terms.
  DateTime occurredAt;
  DateTime createdAt;
  DateTime updatedAt;

  // A new movement with a fresh movement id, occurred, created and updated now.
  static StockMovement create();

  bool isOutbound() const { return type == StockMovementType::stockOut || type == StockMovementType::adjustmentOut; }

  static const RecordSchema<StockMovement>& schema();
};
