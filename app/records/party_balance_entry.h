#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>

// The cached balance of one party for one owner: what the business owes the party. It has no
// business key; the store keeps one row per owner and party.
struct PartyBalanceEntry {
  std::int64_t id = kAutoIncrementId;
  QString ownerUid;
  QString partyId;
  double balance = 0;
  DateTime updatedAt;

  // A new entry written now.
  static PartyBalanceEntry create(double balance, const QString& ownerUid, const QString& partyId);

  static const RecordSchema<PartyBalanceEntry>& schema();
};
