#pragma once

// A sale two devices of the owner saved apart: each took its version's stock and journalled its
// own stock-outs. The sale then comes to one version everywhere (the one the backend took last),
// and the stock-outs of the version that lost stand in the journal with no line of the sale
// holding them: the journal would say more went out than the sales took. The owner's device
// reverses them after a pull, each reversal under an id made from the entry it reverses, so that
// two devices reversing the same entry write one row.

#include "records/sale.h"
#include "records/stock_movement.h"
#include "state/stock_journal.h"

#include <QHash>
#include <QList>
#include <QString>

// A journalled stock-out that no version of its sale holds.
struct StaleStockOut {
  QString movementId;
  QString saleId;
};

// The stale stock-outs in journal order, and per sale and item how much of what the sale's version
// names was reversed since: a device's edit reversed those entries and took the stock again under
// new ones before this version reached it, and the new ones stand in for them.
struct StaleStockOuts {
  QList<StaleStockOut> entries;
  QHash<QString, QHash<QString, double>> reversedNamedBySale;
};

// The unreversed stock-outs of sales that hold them no more: of a deleted sale, or of an applied
// sale whose live saved lines' allocations all name their stock-outs and none names the entry;
// each once. A sale not held here, an unapplied one (a staff edit waiting for its stock) and one
// with an allocation that names no stock-out keep their entries.
StaleStockOuts stockOutsNoSaleHolds(const QList<Sale>& sales, const StockJournal& journal);

// The reversals (without owner or command, which the write stamps) of the stale stock-outs, read
// whole by movement id. An entry that stands in for one its sale names but that was reversed since
// (same item, no more than the reversed quantity) is kept, the one with the lowest id first, so
// every device keeps the same ones.
QList<StockMovement> reversalsOfStaleStockOuts(const StaleStockOuts& stale, const QHash<QString, StockMovement>& whole);

// The reversal of such a stock-out: the same id wherever it is made.
StockMovement reversalOfStaleStockOut(const StockMovement& entry);
