#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <QStringList>
#include <optional>

// One payment received from a customer: inside a sale, or the working form of a standalone
// payment (stored as a CustomerPaymentEntry).
struct CustomerPayment : AuditedRecord, ReviewableRecord {
  QString customerName;
  std::optional<QString> customerId;
  DateTime date;
  double amount = 0;
  // "cash", "bank", a bank's name, or "cheque|<bank>|<number>"; see CustomerPaymentMethod.
  QString method = QStringLiteral("Cash");
  QString paymentId;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new payment: a fresh payment id, dated, created and updated now.
  static CustomerPayment create();

  static const RecordSchema<CustomerPayment>& schema();
};

// How a payment's method text reads: cash, a bank transfer (to a named bank or not), or a
// cheque with its bank and number. The stored text is never rewritten.
struct CustomerPaymentMethod {
  enum class Kind { cash, bank, cheque };
  Kind kind = Kind::cash;
  std::optional<QString> bankName;
  std::optional<QString> chequeNumber;

  // "cash" in any letter case is cash: payments made without a method carry "Cash", which must
  // not read as a transfer to a bank of that name.
  static CustomerPaymentMethod read(const QString& method);
  // The method text this reads back from: "cash", the bank's name or "bank", or
  // "cheque|<bank>|<number>" (the number trimmed). A "|" typed into the bank or the number would
  // split the text in the wrong place, so it is left out.
  QString text() const;
};

// The banks a payment may name, in the order the bank list offers them.
const QStringList& bankNames();
