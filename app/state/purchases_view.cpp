/*
 * Finds purchases, parties and payments through the kept indexes and returns pointers into the
 * held lists, so a result must not be kept past a change to its list.
 */
#include "state/purchases_view.h"

#include "state/held_indexes.h"

const Purchase* PurchasesView::purchaseById(const QString& purchaseId) const {
  const HeldPositions& at = indexes_.purchases.positions(lists_.purchases, HeldIndexes::purchaseById, purchaseId);
  return at.isEmpty() ? nullptr : &lists_.purchases.at(at.first());
}

// Goes through all positions of the id, since a deleted party may come before a live one.
const Party* PurchasesView::liveParty(const QString& partyId) const {
  for (const qsizetype at : indexes_.parties.positions(lists_.parties, 0, partyId))
    if (!lists_.parties.at(at).deleted) return &lists_.parties.at(at);
  return nullptr;
}

QList<const Payment*> PurchasesView::paymentsOfParty(const QString& partyId) const {
  const HeldPositions& positions = indexes_.payments.positions(lists_.payments, 0, partyId);
  QList<const Payment*> found;
  found.reserve(positions.size());
  for (const qsizetype at : positions) found.append(&lists_.payments.at(at));
  return found;
}
