#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// How a payment to a party was made; stored as its position.
enum class PaymentType { cash, bank, cheque };

// "cash", "bank" or "cheque".
QString paymentTypeName(PaymentType type);
// The value a text names; any other text is cash.
PaymentType paymentTypeFromName(const QString& name);
// "PaymentType." followed by the name.
QString paymentTypeText(PaymentType type);

// One payment made to a party (a supplier).
struct Payment : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString paymentId;
  QString ownerUid;
  std::int64_t receiptNo = 0;
  DateTime date;
  QString partyName;
  QString partyId;
  QString phone;
  double amount = 0;
  PaymentType type = PaymentType::cash;
  std::optional<QString> bankName;
  std::optional<DateTime> chequeDate;
  std::optional<QString> chequeNumber;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new payment with a new key (unless given, an empty one included) and the current time.
  static Payment create(std::int64_t receiptNo, const DateTime& date, const QString& partyName, const QString& partyId,
                        const QString& phone, double amount, PaymentType type, const std::optional<QString>& bankName,
                        const std::optional<QString>& chequeNumber,
                        const std::optional<QString>& paymentIdValue = std::nullopt);

  static const RecordSchema<Payment>& schema();
};
