#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// The rate of the most recent saved sale of one item to one customer, offered again on the
// next sale. Its key is derived from owner, customer key and item (customerItemPriceId), so a
// later price for the same customer and item replaces the earlier row.
struct CustomerItemPrice : AuditedRecord {
  std::int64_t id = kAutoIncrementId;
  QString priceId;
  QString ownerUid;
  // The customer's id, or "RETAIL" for the walk-in customer.
  QString customerKey;
  QString itemId;
  // `itemName` lower-cased, with every run of characters outside a-z and 0-9 removed.
  QString itemKey;
  QString itemName;
  double price = 0;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new price created and updated now; the caller gives the key and the rest.
  static CustomerItemPrice create();

  static const RecordSchema<CustomerItemPrice>& schema();
};
