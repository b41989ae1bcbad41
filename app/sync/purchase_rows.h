#pragma once

#include "records/party.h"
#include "records/party_balance_entry.h"
#include "records/payment.h"
#include "records/purchase.h"

#include <QJsonObject>

// Backend rows of the buying side: "purchases" (with its embedded lines), "payments",
// "parties" and "party_balance_entries". Decoders throw RowDecodeError for a row they cannot
// read.
class PurchaseRows {
public:
  static QJsonObject _purchaseToMap(const Purchase& purchase);
  static Purchase _purchaseFromMap(const QJsonObject& row);
  static QJsonObject _purchaseLineToMap(const PurchaseLine& line);
  static PurchaseLine _purchaseLineFromMap(const QJsonObject& row);
  static QJsonObject _paymentToMap(const Payment& payment);
  static Payment _paymentFromMap(const QJsonObject& row);
  static QJsonObject _partyToMap(const Party& party);
  static Party _partyFromMap(const QJsonObject& row);
  // The row carries `ownerUid` (the owner the rows are written for) rather than the entry's own,
  // and the party id again as "party_name" (the entry holds no name).
  static QJsonObject _partyBalanceEntryToMap(const PartyBalanceEntry& entry, const QString& ownerUid);
  static PartyBalanceEntry _partyBalanceEntryFromMap(const QJsonObject& row);
};
