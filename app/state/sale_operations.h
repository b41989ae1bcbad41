#pragma once

// Saving and deleting sales, the system's main road. An owner's sale is applied at once, without
// a command: its inventory lines take stock first in, first out, keep the batches they took,
// are journalled, and the items, tax fields, remembered prices and the customer's balance follow;
// everything is stored in one transaction. A staff user's sale goes to the backend as the command
// "sale.save" and is kept as pending, without consuming stock on the staff device; the owner's
// device takes its stock once the sale arrives there (staff_sale_stock.cpp). Deleting an
// applied sale gives its stock back and reverses its journal; so does confirming a staff user's
// delete request. Review decisions are the owner's or an admin's.

#include "async/task.h"
#include "records/sale.h"
#include "records/stock_movement.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class AppState;
class StateSession;
class SaleStockPlan;
struct EngineWrite;

// The review actions of the command "sale.review"; the name is sent as the payload's "action".
enum class SaleReviewAction { pendingDelete, confirmDelete, restore, confirmEdit, revert };
QString saleReviewActionName(SaleReviewAction action);

// The source line id of a sale line's stock-out entries: the sale id, the line's item name and its
// time. Reversing one line's stock-outs finds them by it.
QString saleLineSourceId(const QString& saleId, const SaleLine& line);

class SaleOperations {
public:
  SaleOperations(AppState& state, const StateSession& session) : state_(state), session_(session) {}

  // ---- Writes ----

  // Saves a new or held sale (matched by sale id). A sale without lines is deleted instead.
  Task<> addSale(Sale sale, bool stampPriceMemory = true, std::optional<WriteContext> within = std::nullopt);
  Task<> deleteSale(QString saleId, std::optional<WriteContext> within = std::nullopt);
  Task<> submitSaleReview(QString saleId, SaleReviewAction action);
  Task<> confirmSaleEdit(QString saleId) { return submitSaleReview(std::move(saleId), SaleReviewAction::confirmEdit); }
  Task<> confirmSaleDelete(QString saleId) {
    return submitSaleReview(std::move(saleId), SaleReviewAction::confirmDelete);
  }
  Task<> restoreSale(QString saleId) { return submitSaleReview(std::move(saleId), SaleReviewAction::restore); }
  Task<> revertSaleEdit(QString saleId) { return submitSaleReview(std::move(saleId), SaleReviewAction::revert); }
  // On an owner's device: every live staff sale whose stock no device applied yet takes its stock
  // here, first in, first out, and is stored applied (staff_sale_stock.cpp). Nothing in a staff
  // session, where the sale stays pending.
  Task<> applyStaffSaleStock();

  // ---- Reads and helpers ----

  // The tax amount, the shared percentage and the registration number (the sale's own, else
  // the fallback, only while the sale charges tax).
  static void deriveSaleTaxFields(Sale& sale, const QString& fallbackTaxRegistrationNumber);
  // The next free receipt number (numbers of deleted sales are reused).
  std::int64_t nextSaleNumber();
  // The quantity of an item promised to staff sales whose stock is not applied anywhere yet.
  double reservedQuantityForPendingSales(const QString& itemName) const;

private:
  Task<> saveOwnerSale(WriteContext write, Sale sale, bool stampPriceMemory);
  Task<> saveStaffSale(WriteContext write, Sale sale);
  Task<> applyStaffSaleStockLocal(WriteContext write);
  // The stock side of an applied save: `earlier` (the allocations the sale held) goes back, every
  // stock-tracked line of `sale` takes its stock, and the sale is stored applied at `position`
  // (appended when -1) with its batches, items and journal; its earlier stock-outs are reversed
  // when `reverseEarlier`. Throws ArgumentError on a shortfall, before anything changed.
  void consumeAndStore(const WriteContext& write, Sale& sale, qsizetype position, const QStringList& affectedNames,
                       const QList<StockBatchAllocation>& earlier, bool reverseEarlier, bool stampPriceMemory);
  Task<> deleteLocal(WriteContext write, QString saleId);
  Task<> applyReviewLocal(WriteContext write, QString saleId, SaleReviewAction action);
  // The held sale's soft delete with its payments; an applied sale gives its stock back and its
  // journal is reversed. Stores and notifies.
  void softDelete(const WriteContext& write, qsizetype position, bool clearSnapshot);
  // Stores the sale at `position` (appended when -1) with the batch changes of `plan`, the items
  // following them, the journal entries and the remembered prices, all in the write's one
  // transaction; memory changes only once it committed.
  void storeWithStock(const WriteContext& write, Sale& sale, qsizetype position, const SaleStockPlan& plan,
                      const QStringList& affectedNames, const QList<StockMovement>& stockOuts,
                      const std::optional<QString>& reversalNote, bool stampPriceMemory);
  // The command "sale.review" of an action on the trimmed sale id.
  EngineWrite reviewCommand(const QString& saleId, SaleReviewAction action);
  // The customer's balance with `sale` in the list at `position` (appended when -1).
  double balanceWith(const Sale& sale, qsizetype position);
  // The position of the first held sale with this id, or -1.
  qsizetype findHeld(const QString& saleId) const;
  const Sale& heldAt(qsizetype position) const;
  // Puts the sale at `position` of the held sales (appends it when -1), keeping their index.
  void putHeld(qsizetype position, Sale sale);
  // Refuses a live line whose quantity or rate is negative, not finite or too large, and a sale,
  // live line or live payment dated outside the years a stored date holds, with the user's message.
  static void requireStorableValues(const Sale& sale);
  // The customer rule: the trimmed id, "RETAIL" or a held live customer's id.
  QString requireCustomer(const Sale& sale) const;
  QString actingUserId() const;
  void notifySaved(bool items);

  AppState& state_;
  const StateSession& session_;
};
