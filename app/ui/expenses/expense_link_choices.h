#pragma once

// What the purchase-link picker lists: in its first step the parties with saved purchase rows,
// in its second the saved rows of the chosen party's purchases.

#include "records/purchase.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ExpenseLinkChoice {
  QString purchaseId;
  QString lineId;
  QString product;
  // "Receipt #3 | Qty: 2.0 | ₹25.00"
  QString details;
};

namespace ExpenseLinkChoices {

// The names of the parties of live purchases holding a saved, live row; each once, in plain
// character order ("Acme" before "acme").
QStringList parties(const QList<Purchase>& purchases);
// The saved, live rows of the live purchases of exactly that party, in purchase and row order.
QList<ExpenseLinkChoice> rowsOf(const QList<Purchase>& purchases, const QString& partyName);

}  // namespace ExpenseLinkChoices
