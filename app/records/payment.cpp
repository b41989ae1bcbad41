/*
 * Creates payments, converts payment types to and from text and declares the stored form of a
 * payment. A type has two stored forms: the plain field holds its position in the enum and is
 * local only, while the row hooks write and read its name. A new type therefore needs a new
 * enumerator at the end, so that stored positions keep their meaning, along with both name
 * functions and the `enumCount` in the schema.
 */
#include "records/payment.h"

#include "base/ids.h"

QString paymentTypeName(PaymentType type) {
  switch (type) {
    case PaymentType::cash:
      return QStringLiteral("cash");
    case PaymentType::bank:
      return QStringLiteral("bank");
    case PaymentType::cheque:
      return QStringLiteral("cheque");
  }
  // Reached only by a value outside the three enumerators; cash matches what paymentTypeFromName()
  // does with an unknown name.
  return QStringLiteral("cash");
}

PaymentType paymentTypeFromName(const QString& name) {
  // The comparison is exact and case-sensitive, so "Bank" gives cash.
  if (name == QLatin1String("bank")) return PaymentType::bank;
  if (name == QLatin1String("cheque")) return PaymentType::cheque;
  return PaymentType::cash;
}

// This text does not convert back: paymentTypeFromName() would turn "PaymentType.bank" into cash
// because of the prefix.
QString paymentTypeText(PaymentType type) { return QStringLiteral("PaymentType.") + paymentTypeName(type); }

Payment Payment::create(std::int64_t receiptNo, const DateTime& date, const QString& partyName, const QString& partyId,
                        const QString& phone, double amount, PaymentType type, const std::optional<QString>& bankName,
                        const std::optional<QString>& chequeNumber, const std::optional<QString>& paymentIdValue) {
  Payment p;
  p.paymentId = paymentIdValue ? *paymentIdValue : newId();
  p.receiptNo = receiptNo;
  p.date = date;
  p.partyName = partyName;
  p.partyId = partyId;
  p.phone = phone;
  p.amount = amount;
  p.type = type;
  // The bank name and cheque number are stored whatever the type is. `chequeDate` has no parameter
  // and stays unset until the caller assigns it.
  p.bankName = bankName;
  p.chequeNumber = chequeNumber;
  p.createdAt = DateTime::now();
  p.updatedAt = DateTime::now();
  return p;
}

const RecordSchema<Payment>& Payment::schema() {
  static const auto s =
      RecordSchema<Payment>("Payment", CollectionKind::business)
          .backend({.table = "payments", .conflictTarget = "payment_id"})
          .id(&Payment::id)
          .key("paymentId", &Payment::paymentId, {.required = true})
          .owner("ownerUid", &Payment::ownerUid, {.required = true})
          .field("receiptNo", &Payment::receiptNo)
          .field("date", &Payment::date)
          .field("partyName", &Payment::partyName)
          .field("partyId", &Payment::partyId, {.indexed = true})
          .field("phone", &Payment::phone)
          .field("amount", &Payment::amount, {.required = true})
          .field("type", &Payment::type, {.enumCount = 3, .row = RowSide::localOnly})
          .field("bankName", &Payment::bankName)
          .field("chequeDate", &Payment::chequeDate)
          .field("chequeNumber", &Payment::chequeNumber)
          .createdAt("createdAt", &Payment::createdAt)
          .updatedAt("updatedAt", &Payment::updatedAt)
          .deletedFlag("deleted", &Payment::deleted)
          .field("deletedAt", &Payment::deletedAt)
          .auditFields()
          .reviewFields()
          // Only "bank" and "cheque" name another type: any other text, or none, is cash.
          .rowColumns([](const Payment& p, RowSink& row) { row.text(QStringLiteral("type"), paymentTypeName(p.type)); },
                      [](Payment& p, const RowSource& row, RowDates) {
                        // An absent column becomes empty text first, which then falls through to
                        // cash.
                        p.type = paymentTypeFromName(row.text(QStringLiteral("type")).value_or(QString("")));
                      });
  return s;
}
