#pragma once

// A sale two devices of the owner saved apart: each took its version's stock and journalled its
// own stock-outs. The sale then comes to one version everywhere (the one the backend took last),
// and the stock-outs of the version that lost stand in the journal with no line of the sale
// holding them: the journal would say more went out than the sales took. The owner's device
// reverses them after a pull, each reversal under an id made from the entry it reverses, so that
// two devices reversing the same entry write one row.
//
// The other way round, the version that stays can name entries that were reversed meanwhile: the
// other device's edit reversed them, or this device judged them while it still held an older
// version of the sale. What no live entry stands in for is then taken out again in the journal,
// under an id made from the sale, the item, the reversed entries and the quantity, so that two
// devices seeing the same books write one row, and a later version that needs another quantity
// writes another.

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

// What a sale's version names of one item's stock-outs that was reversed since: how much, and the
// entries.
struct ReversedNamedStockOuts {
  double quantity = 0;
  QStringList movementIds;
};

// The stale stock-outs in journal order, and per sale and item what the sale's version names that
// was reversed since: live entries the version does not name stand in for it, and what they leave
// is taken out again.
struct StaleStockOuts {
  QList<StaleStockOut> entries;
  QHash<QString, QHash<QString, ReversedNamedStockOuts>> reversedNamedBySale;
};

// The unreversed stock-outs of sales that hold them no more: of a deleted sale, or of an applied
// sale whose live saved lines' allocations all name their stock-outs and none names the entry;
// each once. A sale not held here, an unapplied one (a staff edit waiting for its stock) and one
// with an allocation that names no stock-out keep their entries.
StaleStockOuts stockOutsNoSaleHolds(const QList<Sale>& sales, const StockJournal& journal);

// The sales whose journal may need correcting: those with stale entries or with named entries
// reversed since. Their entries are what stockOutCorrections reads whole.
QStringList salesToCorrect(const StaleStockOuts& stale);

// The journal entries (without owner or command, which the write stamps) that bring each sale's
// stock-outs in step with its version, from the entries of those sales read whole by movement id:
// the reversal of each stale entry, except those that stand in for what the version names but was
// reversed since (same item, within the reversed quantity, the lowest ids first, so every device
// keeps the same ones); and a stock-out for what of that no entry stands in for.
QList<StockMovement> stockOutCorrections(const StaleStockOuts& stale, const QHash<QString, StockMovement>& whole);

// The reversal of such a stock-out: the same id wherever it is made.
StockMovement reversalOfStaleStockOut(const StockMovement& entry);

// A stock-out of `quantity` for what `reversed` (the entries of one sale and item, reversed since)
// no entry stands in for, made from the first of them (`entry`): the same id wherever the same
// books make it.
StockMovement retakeOfReversedStockOuts(const StockMovement& entry, const ReversedNamedStockOuts& reversed,
                                        double quantity);
