/*
 * Translates purchases, payments, parties and party balances between their records and the
 * backend's JSON rows. Each record has a writer and a reader that must agree on the column names:
 * a column added to one needs its counterpart in the other, or its value is lost on the way.
 * Readers wrap the JSON object in a RowReader and choose per column between a required value, a
 * fallback and an optional. Review, lifecycle and audit columns are left to shared helpers, so
 * they stay alike across the record types that carry them.
 */
#include "sync/purchase_rows.h"

#include "sync/row_groups.h"

namespace {

// The one reader for purchase lines, used both for a line on its own and for the lines embedded in
// a purchase, so the two cannot drift apart.
PurchaseLine readPurchaseLine(const RowReader& row) {
  // An empty line id makes the line take a new one.
  PurchaseLine line = PurchaseLine::create(row.textOr(QStringLiteral("line_id"), QString("")));
  line.product = row.textOr(QStringLiteral("product"), QString(""));
  line.category = row.textOr(QStringLiteral("category"), QString(""));
  // Quantity, price and paid amount have no fallback: a line without them is an unreadable row,
  // not a line worth zero.
  line.quantity = row.requiredNumber(QStringLiteral("quantity"));
  line.price = row.requiredNumber(QStringLiteral("price"));
  // The sale price may be missing and then reads as 0, so 0 does not tell whether the row stated a
  // price.
  line.salePrice = row.numberOr(QStringLiteral("sale_price"), 0);
  line.paidAmount = row.requiredNumber(QStringLiteral("paid_amount"));
  // Must be read before the next flag, which takes it as its fallback: a row with only
  // "synced_to_inventory" true gives a line with both flags true, and one that states
  // "add_to_inventory" false keeps false.
  line.syncedToInventory = row.flag(QStringLiteral("synced_to_inventory"));
  // Rows written before "add_to_inventory" existed carry only "synced_to_inventory".
  line.addToInventory = row.flag(QStringLiteral("add_to_inventory"), line.syncedToInventory);
  line.isSaved = row.flag(QStringLiteral("is_saved"));
  line.deleted = row.flag(QStringLiteral("deleted"));
  // The same fallback instant serves the purchase and payment dates below, so rows without a date
  // agree with each other.
  line.dateTime = row.instant(QStringLiteral("date_time"), businessDefaultInstant());
  readAuditKeys(row, line);
  return line;
}

}  // namespace

// Also the element encoder for a purchase's embedded lines, so a change here alters every purchase
// row sent. Both inventory flags are written, which keeps the reader from falling back from one to
// the other.
QJsonObject PurchaseRows::_purchaseLineToMap(const PurchaseLine& line) {
  QJsonObject row;
  row.insert(QStringLiteral("line_id"), line.lineId);
  row.insert(QStringLiteral("product"), line.product);
  row.insert(QStringLiteral("category"), line.category);
  row.insert(QStringLiteral("quantity"), line.quantity);
  row.insert(QStringLiteral("price"), line.price);
  row.insert(QStringLiteral("sale_price"), line.salePrice);
  row.insert(QStringLiteral("paid_amount"), line.paidAmount);
  row.insert(QStringLiteral("add_to_inventory"), line.addToInventory);
  row.insert(QStringLiteral("is_saved"), line.isSaved);
  row.insert(QStringLiteral("deleted"), line.deleted);
  row.insert(QStringLiteral("synced_to_inventory"), line.syncedToInventory);
  row.insert(QStringLiteral("date_time"), instantValue(line.dateTime));
  writeAuditKeys(row, line);
  return row;
}

// Wraps the object in its own reader and then shares the path of the embedded lines.
PurchaseLine PurchaseRows::_purchaseLineFromMap(const QJsonObject& row) {
  return readPurchaseLine(RowReader(row, QStringLiteral("purchase line"), QStringLiteral("line_id")));
}

QJsonObject PurchaseRows::_purchaseToMap(const Purchase& purchase) {
  // The review columns form the base of the row. Inserting into a QJsonObject replaces an equal
  // key, so a column inserted later wins over one already there.
  QJsonObject row = reviewKeys(purchase);
  row.insert(QStringLiteral("purchase_id"), purchase.purchaseId);
  row.insert(QStringLiteral("owner_uid"), purchase.ownerUid);
  row.insert(QStringLiteral("party_id"), purchase.partyId);
  row.insert(QStringLiteral("receipt_no"), qint64(purchase.receiptNo));
  row.insert(QStringLiteral("date"), instantValue(purchase.date));
  row.insert(QStringLiteral("party_name"), purchase.partyName);
  // The lines travel inside the purchase row as a list, not as rows of a table of their own, so a
  // change to one line means sending the whole purchase again.
  row.insert(QStringLiteral("lines"), encodeList(purchase.lines, _purchaseLineToMap));
  row.insert(QStringLiteral("paid_amount"), purchase.paidAmount);
  writeLifecycle(row, purchase);
  writeAuditKeys(row, purchase);
  return row;
}

// The purchase id, the owner and the paid amount are required. Party id, party name and date have
// fallbacks, so a purchase that names no party can still be read.
Purchase PurchaseRows::_purchaseFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("purchases"), QStringLiteral("purchase_id"));
  Purchase purchase;
  readReviewKeys(row, purchase);
  purchase.purchaseId = row.requiredText(QStringLiteral("purchase_id"));
  purchase.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  purchase.partyId = row.textOr(QStringLiteral("party_id"), QString(""));
  purchase.receiptNo = row.counter(QStringLiteral("receipt_no"));
  purchase.date = row.instant(QStringLiteral("date"), businessDefaultInstant());
  purchase.partyName = row.textOr(QStringLiteral("party_name"), QString(""));
  purchase.lines = decodeList<PurchaseLine>(row, QStringLiteral("lines"), readPurchaseLine);
  // The purchase's own figure, taken as the row states it. It is not summed from the lines' paid
  // amounts, and a difference between them is not checked here.
  purchase.paidAmount = row.requiredNumber(QStringLiteral("paid_amount"));
  readLifecycle(row, purchase, RowDates::business);
  readAuditKeys(row, purchase);
  return purchase;
}

// The type goes out by name, so the text from paymentTypeName has to remain one that
// paymentTypeFromName reads back as the same type.
QJsonObject PurchaseRows::_paymentToMap(const Payment& payment) {
  QJsonObject row = reviewKeys(payment);
  row.insert(QStringLiteral("payment_id"), payment.paymentId);
  row.insert(QStringLiteral("owner_uid"), payment.ownerUid);
  row.insert(QStringLiteral("party_id"), payment.partyId);
  row.insert(QStringLiteral("receipt_no"), qint64(payment.receiptNo));
  row.insert(QStringLiteral("date"), instantValue(payment.date));
  row.insert(QStringLiteral("party_name"), payment.partyName);
  row.insert(QStringLiteral("phone"), payment.phone);
  row.insert(QStringLiteral("amount"), payment.amount);
  row.insert(QStringLiteral("type"), paymentTypeName(payment.type));
  // The bank and cheque columns are inserted whatever the payment's type is; nothing here ties
  // them to it.
  row.insert(QStringLiteral("bank_name"), optionalTextValue(payment.bankName));
  row.insert(QStringLiteral("cheque_date"), optionalInstantValue(payment.chequeDate));
  row.insert(QStringLiteral("cheque_number"), optionalTextValue(payment.chequeNumber));
  writeLifecycle(row, payment);
  writeAuditKeys(row, payment);
  return row;
}

// As for a purchase, the ids of payment and owner are required, and so is the amount, while the
// party may be missing.
Payment PurchaseRows::_paymentFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("payments"), QStringLiteral("payment_id"));
  Payment payment;
  readReviewKeys(row, payment);
  payment.paymentId = row.requiredText(QStringLiteral("payment_id"));
  payment.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  payment.partyId = row.textOr(QStringLiteral("party_id"), QString(""));
  payment.receiptNo = row.counter(QStringLiteral("receipt_no"));
  payment.date = row.instant(QStringLiteral("date"), businessDefaultInstant());
  payment.partyName = row.textOr(QStringLiteral("party_name"), QString(""));
  payment.phone = row.textOr(QStringLiteral("phone"), QString(""));
  payment.amount = row.requiredNumber(QStringLiteral("amount"));
  // Only "bank" and "cheque" name another type: any other text, or none, is cash.
  payment.type = paymentTypeFromName(row.textOr(QStringLiteral("type"), QString("")));
  // Kept as optionals instead of falling back to empty text, so a payment without a bank or cheque
  // number stays distinct from one whose text is empty.
  payment.bankName = row.optionalText(QStringLiteral("bank_name"));
  payment.chequeDate = row.optionalInstant(QStringLiteral("cheque_date"), businessDefaultInstant());
  payment.chequeNumber = row.optionalText(QStringLiteral("cheque_number"));
  readLifecycle(row, payment, RowDates::business);
  readAuditKeys(row, payment);
  return payment;
}

QJsonObject PurchaseRows::_partyToMap(const Party& party) {
  QJsonObject row = reviewKeys(party);
  row.insert(QStringLiteral("party_id"), party.partyId);
  row.insert(QStringLiteral("owner_uid"), party.ownerUid);
  row.insert(QStringLiteral("name"), party.name);
  row.insert(QStringLiteral("phone"), party.phone);
  writeLifecycle(row, party);
  writeAuditKeys(row, party);
  return row;
}

// Stricter than the readers above: the name is required here, while a purchase or payment may lack
// its copy of the party's name.
Party PurchaseRows::_partyFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("parties"), QStringLiteral("party_id"));
  Party party;
  readReviewKeys(row, party);
  party.partyId = row.requiredText(QStringLiteral("party_id"));
  party.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  party.name = row.requiredText(QStringLiteral("name"));
  party.phone = row.textOr(QStringLiteral("phone"), QString(""));
  // Unlike the other business rows, a party row must carry both dates.
  party.createdAt = row.requiredInstant(QStringLiteral("created_at"), businessDefaultInstant());
  party.updatedAt = row.requiredInstant(QStringLiteral("updated_at"), businessDefaultInstant());
  // The deletion state is read by its two single helpers and not by readLifecycle, as the dates
  // were already read above as required ones.
  party.deleted = readDeleted(row);
  party.deletedAt = readDeletedAt(row, RowDates::business);
  readAuditKeys(row, party);
  return party;
}

// Writes just these five columns, with no review, lifecycle or audit keys. As "party_name" repeats
// the id, a reader that has to fall back on that column still arrives at the same party.
QJsonObject PurchaseRows::_partyBalanceEntryToMap(const PartyBalanceEntry& entry, const QString& ownerUid) {
  return QJsonObject{{QStringLiteral("owner_uid"), ownerUid},
                     {QStringLiteral("party_id"), entry.partyId},
                     {QStringLiteral("party_name"), entry.partyId},
                     {QStringLiteral("balance"), entry.balance},
                     {QStringLiteral("updated_at"), instantValue(entry.updatedAt)}};
}

// Lenient throughout: the owner falls back to empty text and the balance to 0, so a caller cannot
// tell a missing balance from a settled one.
PartyBalanceEntry PurchaseRows::_partyBalanceEntryFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("party_balance_entries"), QStringLiteral("party_id"));
  PartyBalanceEntry entry;
  entry.ownerUid = row.textOr(QStringLiteral("owner_uid"), QString(""));
  // A row without a party id names the party by "party_name" instead.
  const std::optional<QString> partyId = row.optionalText(QStringLiteral("party_id"));
  // The fallback is used only when "party_id" gives no value: a row with just "party_name" P7
  // yields the party id P7.
  entry.partyId = partyId ? *partyId : row.textOr(QStringLiteral("party_name"), QString(""));
  entry.balance = row.numberOr(QStringLiteral("balance"), 0);
  entry.updatedAt = readUpdatedAt(row, RowDates::business);
  return entry;
}
