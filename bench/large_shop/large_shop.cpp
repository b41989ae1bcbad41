#include "large_shop.h"

#include <QRandomGenerator>

namespace {

constexpr quint32 kSeed = 20261214;
const QStringList kCategories = {QStringLiteral("kg"), QStringLiteral("bag"), QStringLiteral("pcs"),
                                 QStringLiteral("meter"), QStringLiteral("dozen")};

QString fixedId(const char* kind, int n) {
  return QStringLiteral("%1-0000-4000-8000-%2").arg(QLatin1String(kind)).arg(n, 12, 10, QLatin1Char('0'));
}

}  // namespace

LargeShop LargeShop::generate() {
  QRandomGenerator random(kSeed);
  LargeShop shop;
  shop.ownerUid = QStringLiteral("large-shop-owner");
  const DateTime start = DateTime::local(2023, 1, 1, 8);
  const qint64 span = 3LL * 365 * 24 * 3600;  // seconds
  auto at = [&](qint64 seconds) { return start.addSeconds(seconds); };
  auto someTime = [&] { return at(qint64(random.bounded(span))); };
  // Purchases and sales are entered as they happen: their times rise with their receipt numbers.
  auto inOrder = [&](int n, int count) { return at(qint64(span * (n + random.generateDouble()) / count)); };

  QStringList names;
  for (int p = 0; p < kProducts; ++p) {
    Item item;
    item.itemId = fixedId("item", p);
    item.ownerUid = shop.ownerUid;
    item.name = QStringLiteral("Product %1 %2").arg(p).arg(kCategories[p % kCategories.size()]);
    item.category = kCategories[p % kCategories.size()];
    item.quantity = p % 10 == 0 ? 25 : 0;  // a few legacy items entered by hand
    item.price = 50 + p % 400;
    item.createdAt = at(p * 60);
    item.updatedAt = item.createdAt;
    shop.items.append(item);
    names.append(item.name);
  }
  for (int c = 0; c < kCustomers; ++c) {
    Customer customer;
    customer.customerId = fixedId("cust", c);
    customer.ownerUid = shop.ownerUid;
    customer.name = QStringLiteral("Customer %1").arg(c);
    customer.isRetail = c % 4 == 0;
    shop.customers.append(customer);
  }
  for (int p = 0; p < kParties; ++p) {
    Party party;
    party.partyId = fixedId("prty", p);
    party.ownerUid = shop.ownerUid;
    party.name = QStringLiteral("Supplier %1").arg(p);
    shop.parties.append(party);
  }
  for (int n = 0; n < kPurchases; ++n) {
    Purchase purchase;
    purchase.purchaseId = fixedId("purc", n);
    purchase.ownerUid = shop.ownerUid;
    purchase.receiptNo = n + 1;
    purchase.date = inOrder(n, kPurchases);
    const Party& party = shop.parties[n % kParties];
    purchase.partyId = party.partyId;
    purchase.partyName = party.name;
    const int lines = 2 + int(random.bounded(2));
    for (int l = 0; l < lines; ++l) {
      const int product = int(random.bounded(kProducts));
      PurchaseLine line;
      line.lineId = fixedId("plin", n * 4 + l);
      line.product = names[product];
      line.category = shop.items[product].category;
      line.quantity = 20 + random.bounded(200);
      line.price = shop.items[product].price * 0.8;
      line.salePrice = shop.items[product].price;
      line.isSaved = true;
      line.addToInventory = n % 20 != 0;
      line.syncedToInventory = line.addToInventory;
      line.dateTime = purchase.date;
      purchase.lines.append(line);
      if (!line.syncedToInventory) continue;
      StockBatch batch;
      batch.batchId = fixedId("btch", n * 4 + l);
      batch.ownerUid = shop.ownerUid;
      batch.productName = line.product;
      batch.category = line.category;
      batch.totalQuantity = line.quantity;
      batch.remainingQuantity = line.quantity / 3;
      batch.sourceType = StockSourceType::purchase;
      batch.sourceId = purchase.purchaseId;
      batch.costPrice = line.price;
      batch.createdAt = purchase.date;
      batch.updatedAt = purchase.date;
      shop.stockBatches.append(batch);
    }
    shop.purchases.append(purchase);
  }
  for (int n = 0; n < kManualBatches; ++n) {
    const int product = int(random.bounded(kProducts));
    StockBatch batch;
    batch.batchId = fixedId("mbat", n);
    batch.ownerUid = shop.ownerUid;
    batch.productName = names[product];
    batch.category = shop.items[product].category;
    batch.totalQuantity = 5 + random.bounded(50);
    batch.remainingQuantity = batch.totalQuantity;
    batch.sourceType = n % 3 == 0 ? StockSourceType::adjustment : StockSourceType::manualAdd;
    batch.costPrice = shop.items[product].price * 0.75;
    batch.createdAt = someTime();
    batch.updatedAt = batch.createdAt;
    shop.stockBatches.append(batch);
  }
  for (int n = 0; n < kSales; ++n) {
    Sale sale;
    sale.saleId = fixedId("sale", n);
    sale.ownerUid = shop.ownerUid;
    sale.receiptNo = n + 1;
    sale.date = inOrder(n, kSales);
    const Customer& customer = shop.customers[n % kCustomers];
    sale.customerId = customer.customerId;
    sale.customerName = customer.name;
    const int lines = 1 + int(random.bounded(5));
    for (int l = 0; l < lines; ++l) {
      const int product = int(random.bounded(kProducts));
      SaleLine line;
      line.itemName = names[product];
      line.category = shop.items[product].category;
      line.quantity = 1 + random.bounded(12);
      line.rate = shop.items[product].price;
      line.isSaved = true;
      line.dateTime = sale.date;
      sale.lines.append(line);
    }
    sale.deleted = n % 97 == 0;
    shop.sales.append(sale);
  }
  for (int n = 0; n < kItemEdits; ++n) {
    const int product = int(random.bounded(kProducts));
    ItemEditHistory edit;
    edit.editId = fixedId("edit", n);
    edit.ownerUid = shop.ownerUid;
    edit.itemId = shop.items[product].itemId;
    edit.itemName = names[product];
    edit.previousQuantity = 10 + random.bounded(40);
    edit.newQuantity = 10 + random.bounded(40);
    edit.editedAt = someTime();
    shop.itemEditHistory.append(edit);
  }
  for (int n = 0; n < kExpenseSheets; ++n) {
    const Purchase& purchase = shop.purchases[int(random.bounded(kPurchases))];
    FactoryExpense sheet;
    sheet.factoryExpenseId = fixedId("fexp", n);
    sheet.ownerUid = shop.ownerUid;
    sheet.date = purchase.date;
    for (int l = 0; l < 2; ++l) {
      ExpenseLine line;
      line.name = l == 0 ? QStringLiteral("Freight") : QStringLiteral("Labour");
      line.expenseValue = 100 + random.bounded(900);
      line.isSaved = true;
      line.dateTime = purchase.date;
      if (n % 2 == 0) {
        line.linkedPurchaseId = purchase.purchaseId;
        line.linkedPurchaseLineId = purchase.lines[0].lineId;
        line.linkedPurchaseProduct = purchase.lines[0].product;
      }
      sheet.lines.append(line);
    }
    shop.factoryExpenses.append(sheet);
  }
  return shop;
}
