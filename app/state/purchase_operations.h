#pragma once

// Purchases from parties: saving a purchase sheet (a new one or an update; a missing party is made
// for it), deleting it with everything it put into stock and every expense line tied to its rows,
// and the two delete checks. Saving a purchase moves no stock: rows go into and out of stock one
// at a time (purchase_inventory.h). Restore and revert are in purchase_review.h.

#include "async/task.h"
#include "records/purchase.h"
#include "state/write_frame.h"

#include <QString>
#include <functional>
#include <optional>

class AppState;

class PurchaseOperations {
public:
  explicit PurchaseOperations(AppState& state) : state_(state) {}

  // "purchase.save". A staff user's save of their own live purchase becomes a pending edit.
  Task<> addPurchase(Purchase purchase, std::optional<WriteContext> within = std::nullopt);
  // "purchase.delete"; a staff user's delete of their own purchase is a review request instead.
  // Refused while sales took stock of its rows.
  Task<> softDeletePurchase(QString purchaseId, std::optional<WriteContext> within = std::nullopt);

  // "Items already sold, please delete sale rows first." when sales took stock of a live row.
  std::optional<QString> checkCanDeletePurchase(const QString& purchaseId) const;
  std::optional<QString> checkCanDeletePurchaseRow(const QString& lineId, const QString& itemName,
                                                   const QString& purchaseId) const;

  // The position of the held purchase with this id, deleted or not; -1 when none.
  qsizetype indexOf(const QString& purchaseId) const;

  // ---- Steps inside a running write ----

  // The save's local step: validates, checks the permission, stores, recomputes the party's
  // balance. Raises no counter.
  void saveWithin(const WriteContext& write, Purchase purchase);
  // The command that saves `purchase`.
  EngineWrite saveWrite(Purchase purchase);
  // The staff rule of a save of `purchase`: a staff user's save of their own live purchase is sent
  // as `writeOf` the purchase stamped pending edit; another user's purchase is refused.
  StaffRule saveStaffRule(Purchase purchase, std::function<EngineWrite(Purchase)> writeOf);

private:
  Task<> saveLocal(WriteContext write, Purchase purchase);
  Task<> deleteLocal(WriteContext write, QString purchaseId);
  // The held live party of the purchase, made (and stored) when missing; its position.
  qsizetype ensureParty(const WriteContext& write, const QString& partyId, const QString& partyName);
  // The held live purchase with this id, found through the index without copying the list.
  const Purchase* liveHeld(const QString& purchaseId) const;
  Purchase* findLive(const QString& purchaseId);

  AppState& state_;
};
