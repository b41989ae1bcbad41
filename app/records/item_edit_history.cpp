/*
 * Creates entries of the item edit log and declares their stored form. An entry holds only the
 * values before and after the edit; the deltas and the increase and decrease flags are computed
 * from those, so they cannot disagree with them.
 */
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
  // A change from quantity 5 to 3 gives a quantityDelta of -2 and sets only isQuantityDecrease. An
  // edit of the price alone gives a delta of 0, which leaves both quantity flags false.
  static const auto s = RecordSchema<H>("ItemEditHistory", CollectionKind::business)
                            .backend({.table = "item_edit_history", .conflictTarget = "edit_id"})
                            .id(&H::id)
                            .auditFields()
                            .key("editId", &H::editId, {.required = true})
                            .updatedAt("editedAt", &H::editedAt, {.indexed = true})
                            .computed("isQuantityDecrease", [](const H& h) { return h.isQuantityDecrease(); })
                            .computed("isQuantityIncrease", [](const H& h) { return h.isQuantityIncrease(); })
                            .field("itemId", &H::itemId, {.indexed = true, .required = true})
                            .field("itemName", &H::itemName)
                            .field("newPrice", &H::newPrice)
                            .field("newQuantity", &H::newQuantity)
                            .owner("ownerUid", &H::ownerUid)
                            .field("previousPrice", &H::previousPrice)
                            .field("previousQuantity", &H::previousQuantity)
                            .computed("priceDelta", [](const H& h) { return h.priceDelta(); })
                            .computed("quantityDelta", [](const H& h) { return h.quantityDelta(); })
                            // An edit's only time is its edit time: the row's base dates carry it too.
                            .rowColumns([](const H& h, RowSink& row) {
                              // Both columns take the same value, so they are equal in every row
                              // written here. Only a writer is passed to rowColumns, so this hook
                              // does not read them back into the entry.
                              row.instant(QStringLiteral("created_at"), h.editedAt);
                              row.instant(QStringLiteral("updated_at"), h.editedAt);
                            });
  return s;
}
