#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// One row of a purchase sheet: a product bought at a price, optionally taken into stock.
// A deleted row stays in its purchase and counts in no purchase total.
struct PurchaseLine : AuditedRecord {
  QString lineId;
  QString product;
  QString category;
  double quantity = 0;
  double price = 0;
  // The selling rate entered with the row; it becomes the item's price when the row goes into stock.
  double salePrice = 0;
  double paidAmount = 0;
  bool addToInventory = false;
  bool isSaved = false;
  bool deleted = false;
  bool syncedToInventory = false;
  DateTime dateTime;

  // A new row: a new line id when `lineIdValue` is absent or empty, the current time.
  static PurchaseLine create(const std::optional<QString>& lineIdValue = std::nullopt);

  // quantity × price, for every row, deleted or not.
  double total() const { return quantity * price; }

  static const RecordSchema<PurchaseLine>& schema();
};

// One purchase from a party: a receipt number, a date, the party and the rows bought.
struct Purchase : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString purchaseId;
  QString ownerUid;
  std::int64_t receiptNo = 0;
  DateTime date;
  QString partyName;
  QString partyId;
  QList<PurchaseLine> lines;
  // The sum of the live rows' paid amounts, kept by the purchase operations.
  double paidAmount = 0;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new purchase with a new key (unless `purchaseIdValue` is given, an empty one included)
  // and the current time as creation and update time.
  static Purchase create(std::int64_t receiptNo, const DateTime& date, const QString& partyName, const QString& partyId,
                         QList<PurchaseLine> lines, const std::optional<QString>& purchaseIdValue = std::nullopt);

  // The sum of the live rows' totals.
  double total() const;

  static const RecordSchema<Purchase>& schema();
};
