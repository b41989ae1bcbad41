/*
 * Creates cached party balances and declares their stored form. The balance is taken as given and
 * not calculated here. The party id is kept out of the ordinary row fields, and the row hooks at
 * the end of the schema write and read it instead.
 */
#include "records/party_balance_entry.h"

PartyBalanceEntry PartyBalanceEntry::create(double balance, const QString& ownerUid, const QString& partyId) {
  PartyBalanceEntry e;
  e.balance = balance;
  e.ownerUid = ownerUid;
  e.partyId = partyId;
  e.updatedAt = DateTime::now();
  return e;
}

const RecordSchema<PartyBalanceEntry>& PartyBalanceEntry::schema() {
  static const auto s =
      RecordSchema<PartyBalanceEntry>("PartyBalanceEntry", CollectionKind::businessSummary)
          .backend(
              {.table = "party_balance_entries", .conflictTarget = "owner_uid,party_id", .namingColumn = "party_id"})
          .id(&PartyBalanceEntry::id)
          .owner("ownerUid", &PartyBalanceEntry::ownerUid)
          .field("partyId", &PartyBalanceEntry::partyId, {.indexed = true, .row = RowSide::localOnly})
          .field("balance", &PartyBalanceEntry::balance, {.readDefault = 0.0})
          .updatedAt("updatedAt", &PartyBalanceEntry::updatedAt)
          // The party is named by its id in both columns; a row without a
          // party id names it by "party_name" instead.
          .rowColumns(
              [](const PartyBalanceEntry& e, RowSink& row) {
                // Writing the id to both columns means the reader's fallback to "party_name" finds
                // the same id as "party_id" would give.
                row.text(QStringLiteral("party_id"), e.partyId);
                row.text(QStringLiteral("party_name"), e.partyId);
              },
              [](PartyBalanceEntry& e, const RowSource& row, RowDates) {
                // Presence decides, not content: an empty "party_id" is kept even beside a
                // "party_name" of P7, an absent one gives P7, and with neither the id is empty.
                const std::optional<QString> id = row.text(QStringLiteral("party_id"));
                e.partyId = id ? *id : row.text(QStringLiteral("party_name")).value_or(QString(""));
              });
  return s;
}
