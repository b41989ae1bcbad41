#pragma once

// What a journey's parent checks after every step, read on the device from its business state and
// from its screens:
//   home:      the home page's overview cards, "label" -> shown value, and "profit" -> "label value"
//   stock:     per live item, {"item": its quantity, "batches": what its live batches have left,
//              "bought": what live purchases brought in, "sold": what live sales took out,
//              "reserved": what sales whose stock has not moved yet hold back of it}
//   customers: per live customer, the balance;  parties: per live party, the balance
//   ledger:    the ledger page's summary boxes as shown (opened from the home page and left again),
//              when the home offers the ledger
//   outbox:    the business changes not yet accepted by the backend
//   sales:     how many live sales the device holds;  walkInSales: how many went to the walk-in customer
//   salesUnderReview: how many live sales await the owner's decision (a staff member's edit or deletion)
//   slot:      the account's device slot as this device sees it ("DeviceSlotActive", "DeviceSlotTaken", ...)

#include <QJsonObject>

class JourneyDevice;

QJsonObject journeyFigures(JourneyDevice& device);
