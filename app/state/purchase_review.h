#pragma once

// The owner's decisions on purchases under review, with the stock kept in step with the rows.
//
// Restoring a purchase ends its review. When the purchase was deleted, it comes back with the
// stock it had when it was deleted: the batches of its live rows that went with it are revived and
// journalled again (rows taken out of stock before the delete stay out). A purchase that was not
// deleted keeps its stock as it is.
//
// Reverting a pending edit puts the pre-edit rows back and brings stock in line with them: a row
// in stock is applied again with its old values, or taken back when the old row was not in stock
// (refused while sales took stock of it), and an old row that was in stock goes back in.

#include "async/task.h"
#include "records/purchase.h"
#include "sync/write_context.h"

#include <QString>

class AppState;

class PurchaseReview {
public:
  explicit PurchaseReview(AppState& state) : state_(state) {}

  // Needs an owner or admin session; a direct write.
  Task<> restorePurchase(QString purchaseId);
  // Needs an owner or admin session; an owner's "purchase.save" of the snapshot.
  Task<> revertPurchaseEdit(QString purchaseId);

private:
  Task<> restoreLocal(WriteContext write, QString purchaseId);
  Task<> revertLocal(WriteContext write, QString purchaseId, Purchase restored);
  // Revives the batches of `purchase`'s live rows deleted with it and applies those rows again.
  void restoreStock(const WriteContext& write, const Purchase& purchase, const DateTime& deletedAt);
  // Takes back and applies rows so that stock follows `restored` instead of `current`.
  void alignStock(const WriteContext& write, const Purchase& current, const Purchase& restored);
  // The rows of `current` that alignStock would take out of stock.
  QList<PurchaseLine> rowsLeavingStock(const Purchase& current, const Purchase& restored) const;

  AppState& state_;
};
