#include "records/purchase.h"

#include "base/ids.h"

PurchaseLine PurchaseLine::create(const std::optional<QString>& lineIdValue) {
  PurchaseLine line;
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
  p.lines = std::move(lines);
  p.createdAt = DateTime::now();
  p.updatedAt = DateTime::now();
  return p;
}

double Purchase::total() const {
  double sum = 0;
  for (const PurchaseLine& line : lines)
    if (!line.deleted) sum += line.total();
  return sum;
}

const RecordSchema<PurchaseLine>& PurchaseLine::schema() {
  static const auto s = RecordSchema<PurchaseLine>()
                            .field("lineId", &PurchaseLine::lineId)
                            .field("product", &PurchaseLine::product)
                            .field("category", &PurchaseLine::category)
                            .field("quantity", &PurchaseLine::quantity, {.readDefault = 0.0})
                            .field("price", &PurchaseLine::price, {.readDefault = 0.0})
                            .field("salePrice", &PurchaseLine::salePrice, {.readDefault = 0.0})
                            .field("paidAmount", &PurchaseLine::paidAmount, {.readDefault = 0.0})
                            .field("addToInventory", &PurchaseLine::addToInventory)
                            .field("isSaved", &PurchaseLine::isSaved)
                            .field("deleted", &PurchaseLine::deleted)
                            .field("syncedToInventory", &PurchaseLine::syncedToInventory)
                            .field("dateTime", &PurchaseLine::dateTime)
                            .auditFields()
                            .computed("total", [](const PurchaseLine& l) { return l.total(); });
  return s;
}

const RecordSchema<Purchase>& Purchase::schema() {
  static const auto s = RecordSchema<Purchase>("Purchase", CollectionKind::business)
                            .id(&Purchase::id)
                            .key("purchaseId", &Purchase::purchaseId)
                            .owner("ownerUid", &Purchase::ownerUid)
                            .field("receiptNo", &Purchase::receiptNo)
                            .field("date", &Purchase::date)
                            .field("partyName", &Purchase::partyName)
                            .field("partyId", &Purchase::partyId, {.indexed = true})
                            .list("lines", &Purchase::lines, PurchaseLine::schema())
                            .field("paidAmount", &Purchase::paidAmount, {.readDefault = 0.0})
                            .createdAt("createdAt", &Purchase::createdAt)
                            .updatedAt("updatedAt", &Purchase::updatedAt)
                            .deletedFlag("deleted", &Purchase::deleted)
                            .field("deletedAt", &Purchase::deletedAt)
                            .auditFields()
                            .reviewFields()
                            .computed("total", [](const Purchase& p) { return p.total(); });
  return s;
}
