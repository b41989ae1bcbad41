#pragma once

// Purchase rows in stock. A row put into stock is one first-in-first-out batch under the row's
// source id ("<purchase id>::<line id>"), the item it stocks (made when missing) with the row's
// price entry, and a stock-in entry in the journal. Taking the row back soft-deletes its batches,
// removes the price entry (deleting an emptied item no sale names) and reverses the stock-in.
//
// Applying a row again (an edit, an undo) first reverses its earlier stock-in and keeps what sales
// already took of it: the batch's new remainder is the new quantity less the consumed quantity.
//
// The public operations are writes of their own (or steps of the write given as `within`); the
// steps below them are for the purchase operations, which run them inside their own write.

#include "async/task.h"
#include "base/date_time.h"
#include "records/item.h"
#include "records/purchase.h"
#include "sync/write_context.h"

#include <QString>
#include <optional>

class AppState;

// What a purchase row puts into stock.
struct PurchaseRowStock {
  QString purchaseId{};
  QString lineId{};
  QString name{};
  QString category{};
  double quantity = 0;
  double price = 0;
  // The selling rate; the purchase price sells when it is absent or not above 0.
  std::optional<double> salePrice{};
  DateTime dateTime{};

  static PurchaseRowStock of(const QString& purchaseId, const PurchaseLine& line);
};

class PurchaseInventory {
public:
  explicit PurchaseInventory(AppState& state) : state_(state) {}

  // The command "purchase.inventory.apply_line"; needs the right to create or update purchases.
  // A blank name or a quantity not above 0 changes nothing.
  Task<> addOrUpdateItemFromPurchase(PurchaseRowStock row, std::optional<WriteContext> within = std::nullopt);
  // Settles the row's item after its batches were deleted (deleteBatchesForPurchaseRow): the
  // row's price entry goes, an emptied item no saved sale line names is deleted, the stock-in is
  // reversed. Needs the right to create or update purchases.
  Task<> subtractOrRemoveItemFromPurchase(QString productName, QString purchaseId, QString lineId, double quantity,
                                          std::optional<WriteContext> within = std::nullopt);
  // Soft-deletes the row's live batches and recalculates the item. Needs the same right.
  Task<> deleteBatchesForPurchaseRow(QString lineId, QString itemName, QString purchaseId,
                                     std::optional<WriteContext> within = std::nullopt);

  // Whether the item is owned by purchases: created by one, or carrying a purchase's price.
  static bool isPurchaseManagedItem(const Item& item);

  // ---- Steps inside a running write (no permission check, no counter but the items') ----

  void applyRow(const WriteContext& write, const PurchaseRowStock& row);
  // Returns whether any batch was deleted.
  bool deleteRowBatches(const WriteContext& write, const QString& lineId, const QString& itemName,
                        const QString& purchaseId);
  void settleItemAfterTakeBack(const WriteContext& write, const QString& productName, const QString& purchaseId,
                               const QString& lineId, double quantity);
  // Both of the above, in their order.
  void takeRowBack(const WriteContext& write, const QString& purchaseId, const PurchaseLine& line);
  // Whether the row has a live batch.
  bool isRowInStock(const QString& purchaseId, const PurchaseLine& line) const;

private:
  Task<> applyLocal(WriteContext write, PurchaseRowStock row);
  Task<> settleLocal(WriteContext write, QString productName, QString purchaseId, QString lineId, double quantity);
  Task<> deleteBatchesLocal(WriteContext write, QString lineId, QString itemName, QString purchaseId);

  // The positions of the row's batches to keep in step with it (see applyRow).
  QList<qsizetype> rowBatchIndexes(const QString& purchaseId, const QString& rowSourceId, const QString& name) const;
  bool isNamedBySavedSaleLine(const QString& name) const;

  AppState& state_;
};
