#pragma once

// The stock a sale took, as the backend takes it off its own item figures: one negative delta
// per item name, sent with a key of its own so that a call repeated after a lost answer takes
// nothing twice.

#include "records/sale.h"

#include <QJsonArray>
#include <QList>
#include <QString>

struct StockDelta {
  QString itemName{};
  double delta = 0;
};

// The sold quantities of a live sale whose stock this store consumed, per trimmed item name (in
// the order the names first appear), with the sign turned. Only saved, live, non-loan lines with
// a quantity above zero and a name count; names compare exactly after trimming. Empty for any
// other sale.
QList<StockDelta> stockDeltasOf(const Sale& sale);

// The deltas as the backend function takes them: [{"item_name", "delta"}, ...].
QJsonArray stockDeltaRows(const QList<StockDelta>& deltas);

// The same on every device for the same sale and deltas, and different once the deltas change.
QString stockDeltaKey(const QString& saleId, const QList<StockDelta>& deltas);
