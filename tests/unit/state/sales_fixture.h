#pragma once

// The business state of owner "owner-1" with a small shop loaded from a real store: the test
// stores batches, items and customers, loads, and then works through the state's operations.

#include "unit/state/state_fixture.h"

#include "store/local_storage_service.h"

#include <QList>
#include <QString>

class SalesTest : public StateTest {
protected:
  static inline const QString kOwner = QStringLiteral("owner-1");

  void SetUp() override {
    StateTest::SetUp();
    store().setScope(kOwner);
    session.owner = kOwner;
    state->scopeOwnerUid = kOwner;
    state->boundUserId = kOwner;
  }

  // A batch of `remaining` (its total too) of a product at a cost, made `day` days into March.
  StockBatch batch(const QString& id, const QString& product, double remaining, double cost, int day) {
    StockBatch b = StockBatch::create();
    b.batchId = id;
    b.productName = product;
    b.totalQuantity = remaining;
    b.remainingQuantity = remaining;
    b.costPrice = cost;
    b.createdAt = DateTime::local(2026, 3, day, 8);
    return b;
  }
  void storeBatches(QList<StockBatch> batches) { store().upsertStockBatches(batches); }
  Item storeItem(const QString& id, const QString& name, double quantity) {
    Item item = Item::create(QStringLiteral("General"), name, 50, quantity);
    item.itemId = id;
    QList<Item> items{item};
    store().saveItems(items);
    return item;
  }
  Customer storeCustomer(const QString& id, const QString& name, int reviewStatus = 0) {
    Customer customer = Customer::create(name, QString());
    customer.customerId = id;
    customer.reviewStatus = reviewStatus;
    store().upsertCustomer(customer);
    return customer;
  }
  // Loads what the test stored, as the start-up does.
  void load() { runTask(state->initializeFromStorage()); }

  static SaleLine line(const QString& item, double quantity, double rate = 10, bool loan = false, double tax = 0) {
    SaleLine l = SaleLine::create();
    l.itemName = item;
    l.quantity = quantity;
    l.rate = rate;
    l.isSaved = true;
    l.isLoan = loan;
    l.taxPercentage = tax;
    l.dateTime = DateTime::local(2026, 3, 10, 12);
    return l;
  }
  static Sale sale(const QString& id, const QList<SaleLine>& lines,
                   const QString& customerId = QStringLiteral("RETAIL")) {
    Sale s = Sale::create();
    s.saleId = id;
    s.customerId = customerId;
    s.lines = lines;
    return s;
  }

  void save(const Sale& s, bool stampPrices = true) { runTask(state->saleOperations.addSale(s, stampPrices)); }
  const Sale* held(const QString& saleId) const {
    for (const Sale& s : state->sales)
      if (s.saleId == saleId) return &s;
    return nullptr;
  }
  double remaining(const QString& batchId) const {
    for (const StockBatch& b : state->stockBatches)
      if (b.batchId == batchId) return b.remainingQuantity;
    return -1;
  }
  double storedRemaining(const QString& batchId) {
    for (const StockBatch& b : store().loadStockBatches())
      if (b.batchId == batchId) return b.remainingQuantity;
    return -1;
  }
  double itemQuantity(const QString& itemId) const {
    for (const Item& i : state->items)
      if (i.itemId == itemId) return i.quantity;
    return -1;
  }
  // The sale's stock-out entries that no reversal undoes, as stored.
  QList<StockMovement> unreversedStockOuts(const QString& saleId) {
    QList<StockMovement> open;
    for (const StockMovement& m : openJournalEntries(saleId))
      if (m.type == StockMovementType::stockOut) open.append(m);
    return open;
  }
};
