#include "records/customer_item_price.h"

CustomerItemPrice CustomerItemPrice::create() {
  CustomerItemPrice price;
  price.createdAt = DateTime::now();
  price.updatedAt = DateTime::now();
  return price;
}

const RecordSchema<CustomerItemPrice>& CustomerItemPrice::schema() {
  using P = CustomerItemPrice;
  static const auto s =
      RecordSchema<P>("CustomerItemPrice", CollectionKind::business)
          // Resolved on the owner, customer and item: the price id is derived
          // from exactly that triple.
          .backend({.table = "customer_item_prices", .conflictTarget = "owner_uid,customer_key,item_id"})
          .id(&P::id)
          .createdAt("createdAt", &P::createdAt)
          .auditFields()
          // Looked up in memory: only the item's index (an item's deletion) is read, so the other
          // columns keep no index up to date on every write (a sale writes a price for each line).
          // The owner's rows are read by walking the table, as a folder holds one owner's (or a
          // guest's and an account's).
          .field("customerKey", &P::customerKey, {.unindexedColumn = true})
          .deletedFlag("deleted", &P::deleted, {.indexed = false})
          .field("deletedAt", &P::deletedAt)
          .field("itemId", &P::itemId, {.indexed = true})
          .field("itemKey", &P::itemKey)
          .field("itemName", &P::itemName)
          .owner("ownerUid", &P::ownerUid, {.unindexedColumn = true})
          .field("price", &P::price)
          .key("priceId", &P::priceId)
          .updatedAt("updatedAt", &P::updatedAt);
  return s;
}
