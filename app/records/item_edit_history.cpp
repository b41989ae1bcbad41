#include "records/item_edit_history.h"

#include "base/ids.h"

ItemEditHistory ItemEditHistory::create() {
  ItemEditHistory entry;
  entry.editId = newId();
  entry.editedAt = DateTime::now();
  return entry;
}

const RecordSchema<ItemEditHistory>& ItemEditHistory::schema() {
  using H = ItemEditHistory;
  static const auto s = RecordSchema<H>("ItemEditHistory", CollectionKind::business)
                            .id(&H::id)
                            .auditFields()
                            .key("editId", &H::editId)
                            .updatedAt("editedAt", &H::editedAt, {.indexed = true})
                            .computed("isQuantityDecrease", [](const H& h) { return h.isQuantityDecrease(); })
                            .computed("isQuantityIncrease", [](const H& h) { return h.isQuantityIncrease(); })
                            .field("itemId", &H::itemId, {.indexed = true})
                            .field("itemName", &H::itemName)
                            .field("newPrice", &H::newPrice)
                            .field("newQuantity", &H::newQuantity)
                            .owner("ownerUid", &H::ownerUid)
                            .field("previousPrice", &H::previousPrice)
                            .field("previousQuantity", &H::previousQuantity)
                            .computed("priceDelta", [](const H& h) { return h.priceDelta(); })
                            .computed("quantityDelta", [](const H& h) { return h.quantityDelta(); });
  return s;
}
