#pragma once

// The items made by hand on the item page: create one, change its quantity, price and category,
// delete it, and the owner's decisions on a staff user's item (restore, revert an edit).
//
// A manual item's stock is first-in-first-out batches like purchased stock: raising its quantity
// adds a "manual" batch and journals a stock-in, lowering it consumes the oldest batches and
// journals one adjustment-out per batch touched. Items that purchases created or priced change
// only through purchases and are refused here.
//
// Deleting an item deletes the sale lines of its product (giving their stock back and reversing
// their stock-outs, and only theirs: the other lines of those sales keep their stock), soft-deletes
// a sale left without live lines together with its payments, soft-deletes the product's batches and
// reverses the item's own journal entries. Everything an operation changes is stored in one
// transaction; memory follows only what committed.

#include "async/task.h"
#include "records/item.h"
#include "sync/write_context.h"

#include <QString>
#include <optional>

class AppState;
class StateSession;
struct EngineWrite;

class ManualItemOperations {
public:
  // The kind named in review refusals.
  static inline const QString kKind = QStringLiteral("item");

  ManualItemOperations(AppState& state, const StateSession& session) : state_(state), session_(session) {}

  // "inventory.item.create"; refused when a live item has the same product key.
  Task<> createManualItem(Item item, std::optional<WriteContext> within = std::nullopt);
  // "inventory.item.update" of the live item with the item's id; the held name stays. A staff
  // user's edit of their own item becomes a pending edit.
  Task<> updateManualItem(Item item, std::optional<WriteContext> within = std::nullopt);
  // "inventory.item.delete"; a staff user's delete of their own item is the review request
  // "inventory.item.review" instead.
  Task<> deleteItem(QString itemId, std::optional<WriteContext> within = std::nullopt);
  // Need an owner or admin session. Restore ends the review and keeps the item as it is; revert
  // brings back the values before the edit (journalling the stock change) and ends the review, in
  // one write.
  Task<> restoreItem(QString itemId);
  Task<> revertItemEdit(QString itemId);

private:
  // What an update does to the held item's review state.
  enum class ReviewChange { none, stampPending, endReview };

  Task<> createLocal(WriteContext write, Item item);
  Task<> updateLocal(WriteContext write, Item item, ReviewChange review);
  Task<> deleteLocal(WriteContext write, QString itemId);
  // The command "inventory.item.update" whose local step applies `item` with `review`.
  EngineWrite updateCommand(const Item& item, ReviewChange review);
  // The one writer of manual items: a new item (no `position`) or the held item at `position`.
  void upsertManualItem(const WriteContext& write, Item item, std::optional<qsizetype> position, ReviewChange review);
  qsizetype findLive(const QString& itemId) const;
  qsizetype findAny(const QString& itemId) const;

  AppState& state_;
  const StateSession& session_;
};
