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
  static const auto s = RecordSchema<PartyBalanceEntry>("PartyBalanceEntry", CollectionKind::businessSummary)
                            .id(&PartyBalanceEntry::id)
                            .owner("ownerUid", &PartyBalanceEntry::ownerUid)
                            .field("partyId", &PartyBalanceEntry::partyId, {.indexed = true})
                            .field("balance", &PartyBalanceEntry::balance, {.readDefault = 0.0})
                            .updatedAt("updatedAt", &PartyBalanceEntry::updatedAt);
  return s;
}
