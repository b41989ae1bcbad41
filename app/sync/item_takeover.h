#pragma once

// One live item per name. A device that stocks a product before it has pulled the owner's item of
// that name makes an item of its own (a new item id); so does a device that buys into an item
// another device has meanwhile emptied and deleted. The backend keeps the item it holds and folds
// any later live item of the same name into it. A pulled live item is therefore the owner's one
// item of its name, and it takes over a live item of the same name that this device holds under
// another id: that item ends deleted here, its price history joins the owner's item, and the sale
// lines and stock movements that named it name the owner's item, as on the backend. Batches and
// purchase lines find their item by name, so the owner's item counts every batch of the name.

#include "records/item.h"

#include <QList>
#include <QString>

class LocalStorageService;

struct ItemTakeover {
  // The held item that is taken over, as held before the pull.
  Item taken;
  // The pulled item that takes it over.
  QString byItemId;
};

// Before the pulled items are stored: the held live items that the owner's item of their name
// takes over. That item is the pulled live item of the name, or, for a held item that comes
// deleted (folded by the backend), the item held live under another id.
QList<ItemTakeover> itemTakeoversBy(LocalStorageService& store, const QList<Item>& pulled);

// After the pulled items are stored, in one transaction: each taken item is deleted, and the rows
// that named it name its new item, all as the backend holds them (nothing of it is sent back);
// price entries the new item lacks join it as a change of this device, sent with its next push.
void takeOverItems(LocalStorageService& store, const QList<ItemTakeover>& takeovers);
