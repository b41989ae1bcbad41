#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// A named customer of the business: wholesale, or retail (agents are retail customers too).
// The walk-in retail customer has no stored Customer; it is named by the key "RETAIL".
struct Customer : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString customerId;
  QString ownerUid;
  QString name;
  QString phone;
  bool isRetail = false;
  // The customer (an agent) who brought this one.
  std::optional<QString> agentId;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new customer with a fresh customer id, created and updated now.
  static Customer create(const QString& name, const QString& phone);

  static const RecordSchema<Customer>& schema();
};
