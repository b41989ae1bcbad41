#pragma once

// The loaded state of one owner (buying_fixture.h) with helpers for items made by hand and for
// sales saved through the sale operations.

#include "base/errors.h"
#include "unit/state/buying_fixture.h"

class ManualItemTest : public BuyingTest {
protected:
  // Creates an item by hand and returns it as held.
  Item createItem(const QString& name, double quantity, double price = 10) {
    Item item = Item::create(QStringLiteral("General"), name, price, quantity);
    runTask(state->manualItems.createManualItem(item));
    return *heldItem(item.itemId);
  }
  // The item page's edit: the held item with a new quantity and price.
  void editItem(const QString& itemId, double quantity, std::optional<double> price = std::nullopt) {
    Item edited = *heldItem(itemId);
    edited.quantity = quantity;
    if (price) edited.price = *price;
    runTask(state->manualItems.updateManualItem(edited));
  }
  const Item* heldItem(const QString& itemId) const {
    for (const Item& item : state->items)
      if (item.itemId == itemId) return &item;
    return nullptr;
  }

  static SaleLine line(const QString& item, double quantity, int minute = 0) {
    SaleLine l = SaleLine::create();
    l.itemName = item;
    l.quantity = quantity;
    l.rate = 20;
    l.isSaved = true;
    l.dateTime = DateTime::local(2026, 3, 10, 12, minute);
    return l;
  }
  // An owner's sale to the walk-in customer, with a payment of 5.
  void sellLines(const QString& saleId, const QList<SaleLine>& lines) {
    Sale sale = Sale::create();
    sale.saleId = saleId;
    sale.customerId = QStringLiteral("RETAIL");
    sale.lines = lines;
    CustomerPayment payment = CustomerPayment::create();
    payment.amount = 5;
    sale.payments = {payment};
    runTask(state->saleOperations.addSale(sale));
  }
  const Sale* heldSale(const QString& saleId) const {
    for (const Sale& sale : state->sales)
      if (sale.saleId == saleId) return &sale;
    return nullptr;
  }
};
