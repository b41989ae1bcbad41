/*
 * Builds new stock batches, names their source, describes the record for storage and reduces
 * product names to the keys by which stock is matched. productKey lower-cases before it filters,
 * and single units from its ASCII and Unicode paths pass through the same keptInProductKey rule.
 * The source names stand both in stockSourceTypeName and in the schema, so the two have to agree.
 */
#include "records/stock_batch.h"

#include "base/ids.h"
#include "base/number_text.h"

QString stockSourceTypeName(StockSourceType type) {
  switch (type) {
    case StockSourceType::purchase:
      return QStringLiteral("purchase");
    case StockSourceType::manualAdd:
      return QStringLiteral("manualAdd");
    case StockSourceType::adjustment:
      return QStringLiteral("adjustment");
  }
  // Reached only by a value outside the three enumerators, such as one cast from an integer; it
  // reads as a purchase.
  return QStringLiteral("purchase");
}

StockBatch StockBatch::create() {
  // Both quantities start at 0, so the batch is not available until the caller sets
  // remainingQuantity above the tolerance.
  StockBatch batch;
  batch.batchId = newId();
  batch.createdAt = DateTime::now();
  batch.updatedAt = DateTime::now();
  return batch;
}

QString StockBatch::toString() const {
  // The values go in with one arg call, so a product name holding "%3" is not expanded.
  return QStringLiteral("StockBatch(id: %1, product: %2, remaining: %3/%4, source: %5#%6)")
      .arg(batchId, productName, numberText(remainingQuantity), numberText(totalQuantity),
           stockSourceTypeName(sourceType), sourceId);
}

const RecordSchema<StockBatch>& StockBatch::schema() {
  using B = StockBatch;
  // enumCount and names follow StockSourceType: a new source needs both extended, with its name
  // last, because the position is the stored index.
  static const auto s = RecordSchema<B>("StockBatch", CollectionKind::business)
                            .backend({.table = "stock_batches", .conflictTarget = "batch_id"})
                            .id(&B::id)
                            // Held in memory and matched there: read by key and by the owner's
                            // rows alone, so the other columns keep no index up to date on each
                            // of the batch's writes (a sale's every line).
                            .key("batchId", &B::batchId, {.required = true})
                            .field("category", &B::category)
                            .computed("consumedQuantity", [](const B& b) { return b.consumedQuantity(); })
                            .computed("consumptionPercent", [](const B& b) { return b.consumptionPercent(); })
                            .field("costPrice", &B::costPrice, {.readDefault = 0.0})
                            .createdAt("createdAt", &B::createdAt)
                            .auditFields()
                            .deletedFlag("deleted", &B::deleted)
                            .field("deletedAt", &B::deletedAt)
                            .computed("isAvailable", [](const B& b) { return b.isAvailable(); })
                            .computed("isFullyConsumed", [](const B& b) { return b.isFullyConsumed(); })
                            .owner("ownerUid", &B::ownerUid)
                            .field("productName", &B::productName, {.unindexedColumn = true})
                            .field("remainingQuantity", &B::remainingQuantity, {.readDefault = 0.0, .notNegative = true})
                            .field("sourceId", &B::sourceId, {.unindexedColumn = true})
                            .field("sourceType", &B::sourceType,
                                   {.unindexedColumn = true, .enumCount = 3, .names = {"purchase", "manualAdd", "adjustment"}})
                            .field("totalQuantity", &B::totalQuantity, {.readDefault = 0.0})
                            .updatedAt("updatedAt", &B::updatedAt);
  return s;
}

QString productKey(const QString& productName) {
  QString key;
  key.reserve(productName.size());
  const qsizetype size = productName.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = productName[i].unicode();
    if (u < 0x80) {
      // Capitals are lowered first because the filter keeps only a to z and digits below 0x80:
      // "Tea 5-Star" becomes "tea5star".
      const char16_t lower = (u >= 'A' && u <= 'Z') ? char16_t(u + ('a' - 'A')) : u;
      if (keptInProductKey(QChar(lower))) key.append(QChar(lower));
      continue;
    }
    // Beyond ASCII lower-casing may change the length, and a character may take two units.
    const qsizetype units = (QChar::isHighSurrogate(u) && i + 1 < size && productName[i + 1].isLowSurrogate()) ? 2 : 1;
    // U+0130 lower-cases to an i and a combining dot; the dot is neither letter nor number, so
    // only the i is kept.
    const QString lowered = productName.mid(i, units).toLower();
    // With the loop's own step this passes both halves of a surrogate pair; for a single unit it
    // adds 0.
    i += units - 1;
    for (qsizetype at = 0; at < lowered.size(); ++at) {
      // A pair is judged as one code point, as neither half is a letter by itself. An unpaired
      // half falls to the check below and is dropped.
      if (lowered[at].isHighSurrogate() && at + 1 < lowered.size()) {
        if (QChar::isLetterOrNumber(QChar::surrogateToUcs4(lowered[at], lowered[at + 1])))
          key.append(lowered.mid(at, 2));
        ++at;
      } else if (keptInProductKey(lowered[at])) {
        key.append(lowered[at]);
      }
    }
  }
  return key;
}
