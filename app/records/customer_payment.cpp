/*
 * Makes customer payments, describes their fields, and translates between the single method text
 * they carry and its parts. CustomerPaymentMethod::read splits a text into kind, bank and cheque
 * number, and text() joins them again in a form that read understands. The payment keeps the text,
 * so both directions must change together.
 */
#include "records/customer_payment.h"

#include "base/ids.h"

#include <QStringList>

CustomerPayment CustomerPayment::create() {
  CustomerPayment payment;
  payment.paymentId = newId();
  // The payment date starts as now and may be changed later, separately from the creation time.
  payment.date = DateTime::now();
  payment.createdAt = DateTime::now();
  payment.updatedAt = DateTime::now();
  return payment;
}

const RecordSchema<CustomerPayment>& CustomerPayment::schema() {
  using P = CustomerPayment;
  // This schema has no collection name, kind or backend table, as a payment is stored within other
  // records. A payment read without an id is given a new one.
  static const auto s = RecordSchema<P>()
                            .field("amount", &P::amount, {.readDefault = 0.0, .required = true})
                            .field("createdAt", &P::createdAt)
                            .auditFields()
                            .field("customerId", &P::customerId)
                            .field("customerName", &P::customerName)
                            .field("date", &P::date)
                            .field("deleted", &P::deleted)
                            .field("deletedAt", &P::deletedAt)
                            .field("method", &P::method, {.readDefault = QStringLiteral("Cash")})
                            .field("paymentId", &P::paymentId, {.unique = true, .newIdWhenMissing = true})
                            .reviewFields()
                            .field("updatedAt", &P::updatedAt);
  return s;
}

CustomerPaymentMethod CustomerPaymentMethod::read(const QString& method) {
  // The order of the tests matters: the last return takes any text not recognised before it as a
  // bank's name. Only cash ignores letter case; "cheque|" and "bank" must match exactly.
  if (method.compare(QLatin1String("cash"), Qt::CaseInsensitive) == 0) return {Kind::cash, std::nullopt, std::nullopt};
  if (method.startsWith(QLatin1String("cheque|"))) {
    const QStringList parts = method.split(QLatin1Char('|'));
    CustomerPaymentMethod cheque{Kind::cheque, std::nullopt, std::nullopt};
    // "cheque|City|123" splits into "cheque", "City" and "123". Empty parts stay absent, so
    // "cheque||" is a cheque without bank or number, and parts after the third are ignored.
    if (parts.size() >= 2 && !parts[1].isEmpty()) cheque.bankName = parts[1];
    if (parts.size() >= 3 && !parts[2].isEmpty()) cheque.chequeNumber = parts[2];
    return cheque;
  }
  if (method == QLatin1String("bank")) return {Kind::bank, std::nullopt, std::nullopt};
  return {Kind::bank, method, std::nullopt};
}

QString CustomerPaymentMethod::text() const {
  // Works on a copy, so the members keep what was typed. An absent part becomes empty text, and
  // both bank and number are trimmed.
  const auto clean = [](const std::optional<QString>& part) {
    return part.value_or(QString()).remove(QLatin1Char('|')).trimmed();
  };
  switch (kind) {
    case Kind::cash:
      return QStringLiteral("cash");
    case Kind::bank: {
      const QString bank = clean(bankName);
      // A bank name that is empty after cleaning falls back to "bank", which read turns back into
      // a transfer with no named bank.
      return bank.isEmpty() ? QStringLiteral("bank") : bank;
    }
    case Kind::cheque:
      return QStringLiteral("cheque|") + clean(bankName) + QLatin1Char('|') + clean(chequeNumber);
  }
  return QStringLiteral("cash");
}

// The list is built on the first call and then shared by reference.
const QStringList& bankNames() {
  static const QStringList names{
      QStringLiteral("State Bank"),     QStringLiteral("National Bank"),    QStringLiteral("Habib Bank"),
      QStringLiteral("MCB Bank"),       QStringLiteral("UBL Bank"),         QStringLiteral("Allied Bank"),
      QStringLiteral("Bank Alfalah"),   QStringLiteral("Meezan Bank"),      QStringLiteral("Bank Al Habib"),
      QStringLiteral("Askari Bank"),    QStringLiteral("Faysal Bank"),      QStringLiteral("Soneri Bank"),
      QStringLiteral("Summit Bank"),    QStringLiteral("Bank of Punjab"),   QStringLiteral("Bank of Khyber"),
      QStringLiteral("Sindh Bank"),     QStringLiteral("First Women Bank"), QStringLiteral("JS Bank"),
      QStringLiteral("Silk Bank"),      QStringLiteral("Standard Chartered"), QStringLiteral("Citi Bank"),
      QStringLiteral("Deutsche Bank"),  QStringLiteral("ICBC Bank"),        QStringLiteral("SME Bank"),
      QStringLiteral("ZTBL Bank"),      QStringLiteral("Punjab Bank")};
  return names;
}
