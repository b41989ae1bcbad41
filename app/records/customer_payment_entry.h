#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

struct CustomerPayment;

// The stored form of a standalone customer payment (money received outside any sale).
// In memory the same payment is a CustomerPayment; `fromPayment`/`toPayment` carry every field.
struct CustomerPaymentEntry : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString paymentId;
  QString ownerUid;
  QString customerName;
  std::optional<QString> customerId;
  DateTime date;
  double amount = 0;
  QString method;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new entry: a fresh payment id, dated, created and updated now.
  static CustomerPaymentEntry create();

  // The entry of `payment` for `ownerUid`, without a local id (so that it is written by key).
  static CustomerPaymentEntry fromPayment(const CustomerPayment& payment, const QString& ownerUid);
  CustomerPayment toPayment() const;

  static const RecordSchema<CustomerPaymentEntry>& schema();
};
