/*
 * Makes new customers and describes how they are stored and matched with the backend table by
 * customer id. The id is generated on this side, so a customer has its identity before any backend
 * row exists.
 */
#include "records/customer.h"

#include "base/ids.h"

Customer Customer::create(const QString& name, const QString& phone) {
  // The owner, the retail flag and the agent are not set here. The schema marks ownerUid as
  // required, so the caller fills it before saving; without further changes the customer is
  // wholesale with no agent.
  Customer customer;
  customer.customerId = newId();
  customer.name = name;
  customer.phone = phone;
  customer.createdAt = DateTime::now();
  customer.updatedAt = DateTime::now();
  return customer;
}

const RecordSchema<Customer>& Customer::schema() {
  using C = Customer;
  static const auto s = RecordSchema<C>("Customer", CollectionKind::business)
                            .backend({.table = "customers", .conflictTarget = "customer_id"})
                            .id(&C::id)
                            .field("agentId", &C::agentId, {.indexed = true})
                            .createdAt("createdAt", &C::createdAt)
                            .auditFields()
                            .key("customerId", &C::customerId, {.required = true})
                            .deletedFlag("deleted", &C::deleted)
                            .field("deletedAt", &C::deletedAt)
                            .field("isRetail", &C::isRetail, {.indexed = true})
                            .field("name", &C::name, {.required = true})
                            .owner("ownerUid", &C::ownerUid, {.required = true})
                            .field("phone", &C::phone)
                            .reviewFields()
                            .updatedAt("updatedAt", &C::updatedAt);
  return s;
}
