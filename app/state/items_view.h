#pragma once

// What the item and sale screens read of the business state's items, and nothing they could
// change: the items as held, and one live item found by its id or its product name through the
// state's index, without a walk over every item.
//
// Every read is const. A screen that read the held list through non-const access would make Qt
// copy the list away from the index kept beside it (held_index.h), a copy of every item on each
// read, and the next lookup would make the index again; through this view that cannot happen.

#include "state/business_lists.h"

#include <QList>
#include <QString>

struct HeldIndexes;

class ItemsView {
public:
  // Both must outlive the view.
  ItemsView(const BusinessLists& lists, HeldIndexes& indexes) : lists_(lists), indexes_(indexes) {}

  const QList<Item>& items() const { return lists_.items; }

  // The first live item, in list order, with this id; null when none.
  const Item* liveItemById(const QString& itemId) const;
  // The first live item, in list order, whose product key is the name's (productKey); null when none.
  const Item* liveItemNamed(const QString& name) const;

private:
  const Item* firstLive(std::size_t key, const QString& value) const;

  const BusinessLists& lists_;
  HeldIndexes& indexes_;
};
