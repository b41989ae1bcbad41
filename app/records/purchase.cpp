/*
 * Creates purchases and their lines, adds up their value and declares the stored form of both. A
 * purchase owns its lines as a list, and the line schema is nested inside the purchase schema.
 * Totals are computed from the lines on demand, while `paidAmount` is a stored figure that nothing
 * here recalculates. Deleted lines stay in the list, so code that walks it has to skip them
 * itself, as Purchase::total() does.
 */
#include "records/purchase.h"

#include "base/ids.h"

PurchaseLine PurchaseLine::create(const std::optional<QString>& lineIdValue) {
  PurchaseLine line;
  // The presence test comes first because an absent optional must not be dereferenced. Unlike the
  // purchase key below, an empty line id is replaced as well, which the row reader in the line
  // schema relies on.
  line.lineId = lineIdValue && !lineIdValue->isEmpty() ? *lineIdValue : newId();
  line.dateTime = DateTime::now();
  return line;
}

Purchase Purchase::create(std::int64_t receiptNo, const DateTime& date, const QString& partyName,
                          const QString& partyId, QList<PurchaseLine> lines,
                          const std::optional<QString>& purchaseIdValue) {
  Purchase p;
  p.purchaseId = purchaseIdValue ? *purchaseIdValue : newId();
  p.receiptNo = receiptNo;
  p.date = date;
  p.partyName = partyName;
  p.partyId = partyId;
  // The list was received by value, so it can be moved in without a second copy. `paidAmount`
  // stays 0 even if the lines carry paid amounts; the caller sets it.
  p.lines = std::move(lines);
  p.createdAt = DateTime::now();
  p.updatedAt = DateTime::now();
  return p;
}

double Purchase::total() const {
  // Lines of 2 × 50 and 1 × 20 with a deleted 3 × 10 give 100 + 20 = 120. The deleted flag is
  // tested here because PurchaseLine::total() ignores it. A purchase without live lines totals 0.
  double sum = 0;
  for (const PurchaseLine& line : lines)
    if (!line.deleted) sum += line.total();
  return sum;
}

const RecordSchema<PurchaseLine>& PurchaseLine::schema() {
  // The reader at the end calls create() only for its rule on line ids; the time that create()
  // sets is dropped. Its fallback for `addToInventory` needs `syncedToInventory` to be filled
  // already. A row with only "synced_to_inventory" true gives true, but an explicit false in
  // "add_to_inventory" wins over it.
  static const auto s = RecordSchema<PurchaseLine>()
                            .field("lineId", &PurchaseLine::lineId, {.unique = true, .row = RowSide::localOnly})
                            .field("product", &PurchaseLine::product)
                            .field("category", &PurchaseLine::category)
                            .field("quantity", &PurchaseLine::quantity, {.readDefault = 0.0, .required = true})
                            .field("price", &PurchaseLine::price, {.readDefault = 0.0, .required = true})
                            .field("salePrice", &PurchaseLine::salePrice, {.readDefault = 0.0})
                            .field("paidAmount", &PurchaseLine::paidAmount, {.readDefault = 0.0, .required = true})
                            .field("addToInventory", &PurchaseLine::addToInventory, {.row = RowSide::localOnly})
                            .field("isSaved", &PurchaseLine::isSaved)
                            .field("deleted", &PurchaseLine::deleted)
                            .field("syncedToInventory", &PurchaseLine::syncedToInventory)
                            .field("dateTime", &PurchaseLine::dateTime)
                            .auditFields()
                            .computed("total", [](const PurchaseLine& l) { return l.total(); })
                            .rowColumns(
                                [](const PurchaseLine& l, RowSink& row) {
                                  // These two columns are written by hand because their fields are
                                  // marked local only: reading them back needs the replacement id
                                  // and the fallback that a plain field declaration does not
                                  // express here.
                                  row.text(QStringLiteral("line_id"), l.lineId);
                                  row.flag(QStringLiteral("add_to_inventory"), l.addToInventory);
                                },
                                [](PurchaseLine& l, const RowSource& row, RowDates) {
                                  // A line without an id (or with an empty one) takes a new one.
                                  l.lineId = create(row.text(QStringLiteral("line_id"))).lineId;
                                  // Rows written before "add_to_inventory" existed carry only
                                  // "synced_to_inventory".
                                  l.addToInventory =
                                      row.flag(QStringLiteral("add_to_inventory")).value_or(l.syncedToInventory);
                                });
  return s;
}

const RecordSchema<Purchase>& Purchase::schema() {
  // `total` is computed from the live lines, whereas `paidAmount` is an ordinary field, so
  // changing a line alters the first at once and leaves the second as it was.
  static const auto s = RecordSchema<Purchase>("Purchase", CollectionKind::business)
                            .backend({.table = "purchases", .conflictTarget = "purchase_id"})
                            .id(&Purchase::id)
                            .key("purchaseId", &Purchase::purchaseId, {.required = true})
                            .owner("ownerUid", &Purchase::ownerUid, {.required = true})
                            .field("receiptNo", &Purchase::receiptNo)
                            .field("date", &Purchase::date)
                            .field("partyName", &Purchase::partyName)
                            .field("partyId", &Purchase::partyId, {.indexed = true})
                            .list("lines", &Purchase::lines, PurchaseLine::schema())
                            .field("paidAmount", &Purchase::paidAmount, {.readDefault = 0.0, .required = true})
                            .createdAt("createdAt", &Purchase::createdAt)
                            .updatedAt("updatedAt", &Purchase::updatedAt)
                            .deletedFlag("deleted", &Purchase::deleted)
                            .field("deletedAt", &Purchase::deletedAt)
                            .auditFields()
                            .reviewFields()
                            .computed("total", [](const Purchase& p) { return p.total(); });
  return s;
}
