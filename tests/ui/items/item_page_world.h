#pragma once

// The item page in a PageWorld, with what the item tests read of the items and the journal.

#include "common/page_world.h"
#include "ui/items/add_item_page.h"
#include "ui/items/item_total_footer.h"
#include "ui/items/new_item_form.h"

#include <QLabel>
#include <QToolButton>

class ItemPageWorld : public PageWorld {
public:
  AddItemPage* open() {
    page = new AddItemPage({.state = services.state,
                            .permissions = services.permissions,
                            .auth = services.auth,
                            .dialogs = *presenter,
                            .snackBars = *snackBars});
    show(page, page->list());
    return page;
  }

  QString total() const { return page->footer()->totalText(); }

  const Item* heldItem(const QString& name) const {
    for (const Item& item : services.state.items)
      if (!item.deleted && item.name == name) return &item;
    return nullptr;
  }
  int liveItemCount() const {
    int count = 0;
    for (const Item& item : services.state.items) count += item.deleted ? 0 : 1;
    return count;
  }

  // The product's stock by the stored journal: stock-ins less stock-outs, each reversal undoing
  // the entry it names.
  double journalStock(const QString& product) {
    const QList<StockMovement> journal = services.store.loadStockMovements();
    const auto signOf = [](StockMovementType type) {
      return type == StockMovementType::stockIn || type == StockMovementType::adjustmentIn ? 1.0 : -1.0;
    };
    double stock = 0;
    for (const StockMovement& entry : journal) {
      if (entry.productName != product) continue;
      if (entry.type != StockMovementType::reversal) {
        stock += signOf(entry.type) * entry.quantity;
        continue;
      }
      for (const StockMovement& reversed : journal)
        if (reversed.movementId == entry.reversesMovementId) stock -= signOf(reversed.type) * entry.quantity;
    }
    return stock;
  }

  // ---- Acting through the state, as other screens or a sync would ----

  void createItem(const QString& name, double quantity, double price, const QString& category = "General") {
    Item item = Item::create(category, name, price, quantity);
    runTask(services.state.manualItems.createManualItem(item));
  }

  AddItemPage* page = nullptr;
};
