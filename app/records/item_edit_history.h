#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>

// One manual change of an item's quantity or price, written once and never changed. Its
// `editedAt` is also its change time for synchronisation.
struct ItemEditHistory : AuditedRecord {
  std::int64_t id = kAutoIncrementId;
  QString editId;
  QString ownerUid;
  QString itemId;
  QString itemName;
  double previousQuantity = 0;
  double newQuantity = 0;
  double previousPrice = 0;
  double newPrice = 0;
  DateTime editedAt;

  // A new entry with a fresh edit id, edited now; the caller fills in the rest.
  static ItemEditHistory create();

  double quantityDelta() const { return newQuantity - previousQuantity; }
  double priceDelta() const { return newPrice - previousPrice; }
  bool isQuantityIncrease() const { return quantityDelta() > 0; }
  bool isQuantityDecrease() const { return quantityDelta() < 0; }

  static const RecordSchema<ItemEditHistory>& schema();
};
