#pragma once

// Stock writes of the sync tests, made through a device's business state as its screens make them.

#include "state/app_state.h"

#include "common/run_task.h"

#include <QUuid>

// Buys `quantity` of `product` from a mill and puts the row into stock, as the purchase sheet
// does; answers the purchase. Each purchase names a party of its own: the backend holds the
// parties of every owner the tests sign up, and a party id is one owner's.
inline Purchase buyIntoStock(AppState& books, const QString& product, double quantity) {
  PurchaseLine line = PurchaseLine::create();
  line.product = product;
  line.quantity = quantity;
  line.price = 10;
  line.addToInventory = true;
  line.isSaved = true;
  line.syncedToInventory = true;
  const Purchase purchase =
      Purchase::create(1, DateTime::now(), QStringLiteral("Mill"),
                       QStringLiteral("PA-") + QUuid::createUuid().toString(QUuid::WithoutBraces), {line});
  runTask(books.purchaseOperations.addPurchase(purchase));
  runTask(books.purchaseInventory.addOrUpdateItemFromPurchase(PurchaseRowStock::of(purchase.purchaseId, line)));
  return purchase;
}
