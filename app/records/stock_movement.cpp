#include "records/stock_movement.h"

#include "base/ids.h"

#include <cmath>

QString stockMovementTypeName(StockMovementType type) {
  switch (type) {
    case StockMovementType::stockIn:
      return QStringLiteral("stockIn");
    case StockMovementType::stockOut:
      return QStringLiteral("stockOut");
    case StockMovementType::adjustmentIn:
      return QStringLiteral("adjustmentIn");
    case StockMovementType::adjustmentOut:
      return QStringLiteral("adjustmentOut");
    case StockMovementType::reversal:
      return QStringLiteral("reversal");
  }
  return QStringLiteral("stockIn");
}

QString stockMovementSourceTypeName(StockMovementSourceType type) {
  switch (type) {
    case StockMovementSourceType::purchase:
      return QStringLiteral("purchase");
    case StockMovementSourceType::sale:
      return QStringLiteral("sale");
    case StockMovementSourceType::manualItem:
      return QStringLiteral("manualItem");
    case StockMovementSourceType::adjustment:
      return QStringLiteral("adjustment");
    case StockMovementSourceType::system:
      return QStringLiteral("system");
  }
  return QStringLiteral("purchase");
}

StockMovement StockMovement::create() {
  StockMovement movement;
  movement.movementId = newId();
  movement.occurredAt = DateTime::now();
  movement.createdAt = DateTime::now();
  movement.updatedAt = DateTime::now();
  return movement;
}

const RecordSchema<StockMovement>& StockMovement::schema() {
  using M = StockMovement;
  static const auto s =
      RecordSchema<M>("StockMovement", CollectionKind::business)
          .backend({.table = "stock_movements", .conflictTarget = "movement_id"})
          .id(&M::id)
          // An append-only journal of about one row per sale line: every index is kept up to date
          // on each of its writes and takes room beside it. It is merged by its key and looked up
          // by its source (a reversal's sale or purchase, its few rows); the owner's rows are read
          // by walking the table (a folder holds one owner's, or a guest's and an account's), so
          // the owner's column keeps no index either. Its other columns are kept for filters.
          .field("category", &M::category)
          .field("commandUuid", &M::commandUuid, {.unindexedColumn = true})
          .createdAt("createdAt", &M::createdAt)
          .auditFields()
          .computed("isOutbound", [](const M& m) { return m.isOutbound(); })
          .field("itemId", &M::itemId, {.unindexedColumn = true})
          .key("movementId", &M::movementId)
          .field("note", &M::note)
          .field("occurredAt", &M::occurredAt, {.unindexedColumn = true})
          .owner("ownerUid", &M::ownerUid, {.unindexedColumn = true})
          .field("productName", &M::productName, {.unindexedColumn = true})
          .field("quantity", &M::quantity, {.readDefault = 0.0, .row = RowSide::localOnly})
          .field("relatedBatchId", &M::relatedBatchId, {.unindexedColumn = true})
          .field("reversesMovementId", &M::reversesMovementId, {.unindexedColumn = true})
          .field("sourceId", &M::sourceId, {.indexed = true})
          .field("sourceLineId", &M::sourceLineId, {.unindexedColumn = true})
          .field("sourceType", &M::sourceType,
                 {.unindexedColumn = true,
                  .enumCount = 5,
                  .rowDefault = StockMovementSourceType::system,
                  .names = {"purchase", "sale", "manualItem", "adjustment", "system"}})
          .field("type", &M::type,
                 {.unindexedColumn = true,
                  .enumCount = 5,
                  .column = "movement_type",
                  .names = {"stockIn", "stockOut", "adjustmentIn", "adjustmentOut", "reversal"}})
          .field("unitCost", &M::unitCost, {.readDefault = 0.0})
          .field("unitSalePrice", &M::unitSalePrice, {.readDefault = 0.0})
          .updatedAt("updatedAt", &M::updatedAt)
          // The row carries the size of a movement; its direction is the type.
          .rowColumns([](const M& m, RowSink& row) { row.number(QStringLiteral("quantity"), std::fabs(m.quantity)); },
                      [](M& m, const RowSource& row, RowDates) {
                        m.quantity = std::fabs(row.number(QStringLiteral("quantity")).value_or(0));
                      });
  return s;
}
