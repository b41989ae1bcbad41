#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// A supplier the business buys from; purchases, payments and the cached balance name it by `partyId`.
struct Party : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString partyId;
  QString ownerUid;
  QString name;
  QString phone;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new party with a new key (unless given, an empty one included) and the current time.
  static Party create(const QString& name, const QString& phone,
                      const std::optional<QString>& partyIdValue = std::nullopt);

  static const RecordSchema<Party>& schema();
};
