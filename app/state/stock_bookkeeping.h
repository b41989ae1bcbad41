#pragma once

// The business state's side of stock bookkeeping: items matched by their name key, the stock
// movement journal with reversals that are never written twice, item quantities that follow the
// batches, the start-up repair of batch remainders, and the batches a sale may consume. The
// first-in-first-out engine itself lives in domain/.
//
// Item quantities have one owner, the batches: every operation that changes batches ends with
// recalculateItemQuantitiesFromFifoLayers for the names it touched. The journal is append-only:
// a correction is a new reversal entry.
//
// None of these checks a permission or starts a command: they are steps of the operations that
// call them, which have done both, and they store through that operation's write (WriteContext).

#include "async/task.h"
#include "records/item.h"
#include "records/stock_batch.h"
#include "records/stock_batch_allocation.h"
#include "records/stock_movement.h"
#include "state/business_lists.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppState;

class StockBookkeeping {
public:
  explicit StockBookkeeping(AppState& state) : state_(state) {}

  // The product key (records/stock_batch.h), the one key by which items meet their batches:
  // "Cotton Yarn 20/s" and "cotton-yarn 20 s" share "cottonyarn20s". A name without letters or
  // digits has the empty key, which matches nothing.
  static QString itemKey(const QString& name);
  // The position of the first live held item with the name's key, or -1.
  qsizetype findItemIndex(const QString& name) const;

  // ---- The journal (nothing is written when no owner is bound) ----

  // Stores the entries with the write's owner, its command uuid and their absolute quantities,
  // and holds them (state/stock_journal.h).
  void recordStockMovements(const WriteContext& write, QList<StockMovement> movements);
  void recordStockMovement(const WriteContext& write, StockMovement movement);
  // Records one reversal for every entry of the source (of its line, when given and not blank)
  // that is not a reversal and not reversed yet; a second call writes nothing.
  void recordStockMovementReversals(const WriteContext& write, const QString& note, const QString& sourceId,
                                    StockMovementSourceType sourceType,
                                    const std::optional<QString>& sourceLineId = std::nullopt);

  // ---- Quantities ----

  // Every live item of these names takes the sum of the remainders of its live batches (matched
  // by item key, never below 0) and is stored when it moved by more than 1e-6.
  void recalculateItemQuantitiesFromFifoLayers(const WriteContext& write, const QStringList& itemNames);
  // On an owner's device, after a pull: the stock-outs of sale versions that lost to another
  // device's version are reversed (state/stale_stock_outs.h), every live batch's remainder comes
  // back to what came in less what the sales and manual reductions took (findRemainderRepairs),
  // and every live
  // item takes the sum of its batches' remainders again. Batches and items merge by their update
  // times like any row, and a remainder is a number, not a take: when two devices take from one
  // batch before either hears of the other, or a copy stamped by a clock running ahead wins over
  // a take stamped by a slower one, one take is gone from the batch while its sale still holds it.
  // The sales all devices share say what was taken; the owner's device brings the batches and
  // items back to them, stamped after the copies they replace, and they reach every device. One
  // write of its own; nothing in a staff or guest session.
  Task<> stockFollowsTakes();
  // The live batches whose remainder stands apart from their total less what live saved sale
  // lines took (a sale pending delete still holds its stock: confirming the delete gives it back)
  // and unreversed manual reductions removed: their places in the batch list, ascending, and
  // copies holding the remainder they should, stamped just after their own time. It only reads
  // `lists`, so the start-up load finds them on the worker thread that read the lists, before
  // they are held.
  struct RemainderRepairs {
    QList<qsizetype> places;
    QList<StockBatch> repaired;
  };
  static RemainderRepairs findRemainderRepairs(const BusinessLists& lists);
  // Then, under the load's turn, the repairs [from, to) stored and held with the item quantities,
  // in one transaction (the held lists are the ones searched, unchanged since). Each slice of the
  // repairs is right on its own: a load that meets the rest finds them again. The caller asks
  // for the synchronisation that carries them, and tells the item lists' listeners once all
  // slices are in (true: some item's quantity moved).
  bool repairRemainders(const RemainderRepairs& repairs, qsizetype from, qsizetype to);

  // The held batches a sale may consume: all of them, except those of purchases pending deletion.
  QList<StockBatch> allocatableBatches() const;
  // Whether a held batch may be consumed by a sale (its purchase is not pending deletion).
  std::function<bool(const StockBatch&)> allocatableFilter() const;

  // Copies of the live items of these names whose quantity differs from the sum of the
  // remainders of `batches`, with the new quantity and a later update time: what
  // recalculateItemQuantitiesFromFifoLayers stores, for a write that stores it with its own rows.
  QList<Item> itemsFollowing(const QList<StockBatch>& batches, const QStringList& itemNames) const;
  // Puts stored item changes into the held items (raises no counter); inside a commit of `within`,
  // they are taken back when it fails.
  void applyItems(const QList<Item>& changed, const std::optional<WriteContext>& within = std::nullopt);

  // The held positions, ascending, of the live batches of these products and of every batch an
  // allocation names: all a sale over these products and allocations can touch.
  QList<qsizetype> batchPositionsFor(const QStringList& productNames,
                                     const QList<StockBatchAllocation>& allocations) const;
  // Puts stored batches back at their held positions (raises no counter).
  void putBatches(const QList<qsizetype>& positions, const QList<StockBatch>& stored);

private:
  Task<> stockFollowsTakesLocal(WriteContext write);
  QString ownerOrEmpty() const;
  // The entries that bring the sales' stock-outs in step with the sales as held: the reversals of
  // those no sale holds any more, and what a sale names but was reversed since taken out again
  // (state/stale_stock_outs.h), each made from its entries as stored.
  QList<StockMovement> stockOutCorrections() const;
  // The held positions, ascending, of the batches whose product key is one of these names'.
  QList<qsizetype> batchPositionsOf(const QStringList& productNames) const;
  // itemsFollowing over the batches that `eachBatch` hands, in list order, to the function it is given.
  template <class EachBatch>
  QList<Item> itemsFollowingEach(const EachBatch& eachBatch, const QStringList& itemNames) const;

  AppState& state_;
};
