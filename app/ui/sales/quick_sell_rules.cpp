/*
 * Picks and orders the grid's items, builds the sale a tap records and keeps the sales that can be
 * undone. gridItems and gridPlaces share one filter; the first ranks the items itself, the second
 * takes a ready order. Nothing here stores a sale.
 */
#include "ui/sales/quick_sell_rules.h"

#include "base/lowered_text.h"
#include "domain/last_sale_by_name.h"
#include "domain/tax_utils.h"

#include <algorithm>

namespace QuickSellRules {

// The model finds changed tiles by comparing these copies, so a field added to Tile has to be
// filled here too, or its changes go unnoticed.
Tile Tile::of(const Item& item) {
  return {.itemId = item.itemId, .name = item.name, .category = item.category, .quantity = item.quantity,
          .price = item.price};
}

QString nameKey(const QString& name) { return name.trimmed().toLower(); }

QList<Tile> gridItems(const QList<Item>& items, const QString& query, const QHash<QString, DateTime>& lastSold) {
  QList<Tile> tiles;
  for (const qsizetype place : gridPlaces(items, query, itemsBySoldRecency(items, lastSold)))
    tiles.append(Tile::of(items[place]));
  return tiles;
}

QList<qsizetype> gridPlaces(const QList<Item>& items, const QString& query, const QList<qsizetype>& order) {
  const QString wanted = query.trimmed().toLower();
  QList<qsizetype> listed;
  listed.reserve(order.size());
  for (const qsizetype place : order) {
    // The order is kept between changes of the items; a list it did not follow lists no stranger.
    if (place >= items.size() || items[place].deleted) continue;
    const Item& item = items[place];
    // A part of the name or category is enough: " TEA " finds "Green Tea". Skipping keeps the rest
    // in the given order.
    if (!wanted.isEmpty() && !loweredText(item.name).contains(wanted) && !loweredText(item.category).contains(wanted))
      continue;
    listed.append(place);
  }
  return listed;
}

QString emptyText(const QString& query) {
  // Blanks alone count as no query, as in gridPlaces, which then lists every live item.
  const QString wanted = query.trimmed().toLower();
  if (wanted.isEmpty()) return QStringLiteral("No products in inventory yet.");
  return QStringLiteral("No products match \"") + wanted + QStringLiteral("\".");
}

Sale quickSale(const Item& item, const QuickSaleContext& context) {
  SaleLine line = SaleLine::create();
  line.itemName = item.name;
  line.category = item.category;
  line.itemId = item.itemId;
  line.quantity = 1;
  line.rate = item.price;
  line.isSaved = true;
  line.isLoan = false;
  line.taxPercentage = context.taxPercentage;
  line.dateTime = context.now;

  Sale sale = Sale::create();
  sale.customerId = context.scope;
  sale.customerName = context.customerName;
  sale.phone = context.phone;
  sale.date = context.now;
  sale.receiptNo = context.receiptNo;
  sale.lines = {line};
  // Both tax fields are worked out from the lines, so the lines must be set first.
  sale.taxPercentage = TaxUtils::summaryTaxPercentage(sale.lines);
  sale.taxAmount = TaxUtils::taxAmount(sale.lines);
  sale.taxRegistrationNumber = sale.taxAmount > 0 ? context.taxRegistrationNumber.trimmed() : QString();
  return sale;
}

bool UndoStack::has(const QString& itemId) const { return lastOf(itemId) != nullptr; }

// Searches from the newest entry back. The pointer holds only until the stack changes.
const UndoEntry* UndoStack::lastOf(const QString& itemId) const {
  for (auto entry = entries_.crbegin(); entry != entries_.crend(); ++entry)
    if (entry->itemId == itemId) return &*entry;
  return nullptr;
}

// Goes by sale, not by position, since sales of other items may be newer.
void UndoStack::remove(const QString& saleId) {
  entries_.removeIf([&saleId](const UndoEntry& entry) { return entry.saleId == saleId; });
}

}  // namespace QuickSellRules
