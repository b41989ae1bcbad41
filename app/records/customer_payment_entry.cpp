/*
 * Builds the stored record of a customer payment, converts it to and from the in-memory
 * CustomerPayment, and describes its fields to the record store. Both conversions run through one
 * shared field list, so a payment turned into an entry and back keeps its values. The owner exists
 * on the entry side alone: it is added on the way in and dropped on the way out.
 */
#include "records/customer_payment_entry.h"

#include "base/ids.h"
#include "records/customer_payment.h"

CustomerPaymentEntry CustomerPaymentEntry::create() {
  CustomerPaymentEntry entry;
  // ownerUid, customer, amount and method keep their defaults here; the caller fills them in, and
  // the schema marks ownerUid and amount as required.
  entry.paymentId = newId();
  entry.date = DateTime::now();
  entry.createdAt = DateTime::now();
  entry.updatedAt = DateTime::now();
  return entry;
}

namespace {

// The fields a payment and its entry share, copied from one to the other.
template <class To, class From>
void copyPaymentFields(To& to, const From& from) {
  // The two base parts are copied by slicing, so both types must derive from them. A field added
  // to both types must also be listed below, or it is lost in both directions without a compile
  // error.
  static_cast<AuditedRecord&>(to) = static_cast<const AuditedRecord&>(from);
  static_cast<ReviewableRecord&>(to) = static_cast<const ReviewableRecord&>(from);
  to.paymentId = from.paymentId;
  to.customerId = from.customerId;
  to.customerName = from.customerName;
  to.date = from.date;
  to.amount = from.amount;
  to.method = from.method;
  to.createdAt = from.createdAt;
  to.updatedAt = from.updatedAt;
  to.deleted = from.deleted;
  to.deletedAt = from.deletedAt;
}

}  // namespace

CustomerPaymentEntry CustomerPaymentEntry::fromPayment(const CustomerPayment& payment, const QString& ownerUid) {
  CustomerPaymentEntry entry;
  copyPaymentFields(entry, payment);
  entry.ownerUid = ownerUid;
  return entry;
}

CustomerPayment CustomerPaymentEntry::toPayment() const {
  CustomerPayment payment;
  // id and ownerUid are not in the shared list, so neither reaches the payment; a caller that
  // needs the owner again must keep it.
  copyPaymentFields(payment, *this);
  return payment;
}

const RecordSchema<CustomerPaymentEntry>& CustomerPaymentEntry::schema() {
  using E = CustomerPaymentEntry;
  // Built once, on the first call, and then shared, so the returned reference stays valid.
  static const auto s = RecordSchema<E>("CustomerPaymentEntry", CollectionKind::business)
                            .backend({.table = "customer_payment_entries", .conflictTarget = "payment_id"})
                            .id(&E::id)
                            .field("amount", &E::amount, {.readDefault = 0.0, .required = true})
                            .createdAt("createdAt", &E::createdAt)
                            .auditFields()
                            .field("customerId", &E::customerId, {.indexed = true})
                            .field("customerName", &E::customerName)
                            .field("date", &E::date)
                            .deletedFlag("deleted", &E::deleted)
                            .field("deletedAt", &E::deletedAt)
                            // Entries read without a method are cash (the in-sale payment reads "Cash").
                            .field("method", &E::method, {.readDefault = QStringLiteral("cash")})
                            .owner("ownerUid", &E::ownerUid, {.required = true})
                            .key("paymentId", &E::paymentId, {.required = true})
                            .reviewFields()
                            .updatedAt("updatedAt", &E::updatedAt);
  return s;
}
