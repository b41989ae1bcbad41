#pragma once

// What the purchase screens read of the business state's buying side, and nothing they could
// change: the parties, purchases and party payments as held, a purchase by its id, a live party by
// its id and a party's payments as the state's indexes find them (a shop of many years holds
// thousands of purchases and payments).
//
// Every read is const. A screen that read a held list through non-const access would make Qt copy
// the list away from the index kept beside it (held_index.h), and the next lookup of a write would
// make the index again; through this view that cannot happen.

#include "state/business_lists.h"

#include <QList>
#include <QString>

struct HeldIndexes;

class PurchasesView {
public:
  // Both must outlive the view.
  PurchasesView(const BusinessLists& lists, HeldIndexes& indexes) : lists_(lists), indexes_(indexes) {}

  const QList<Party>& parties() const { return lists_.parties; }
  const QList<Purchase>& purchases() const { return lists_.purchases; }
  const QList<Payment>& payments() const { return lists_.payments; }

  // The held purchase with this id, deleted or not; null when none is held.
  const Purchase* purchaseById(const QString& purchaseId) const;
  // The first live party, in list order, with this id; null when none.
  const Party* liveParty(const QString& partyId) const;
  // The held payments made to this party (its id as stored), deleted ones included, in list order.
  QList<const Payment*> paymentsOfParty(const QString& partyId) const;

private:
  const BusinessLists& lists_;
  HeldIndexes& indexes_;
};
