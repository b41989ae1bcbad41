#pragma once

// What quick sell decides, without widgets: which items the grid lists and in which order (by when
// each was last sold, which the state keeps: LastSaleByName), the one-unit paid sale a tap
// records, and the sales that can still be undone on the page.

#include "records/item.h"
#include "records/sale.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace QuickSellRules {

// What a tile shows of an item, as it was when the tile was first shown. Only this is copied: a
// whole item (its price history, its audit and review fields) costs many times as much.
struct Tile {
  QString itemId{};
  QString name{};
  QString category{};
  double quantity = 0;
  double price = 0;

  static Tile of(const Item& item);
  bool operator==(const Tile&) const = default;
};

// The key an item and a sale line are matched by: the name trimmed and lower-cased.
QString nameKey(const QString& name);
// The live items whose lower-cased name or category holds `query` (trimmed, lower-cased; empty:
// all), the most recently sold first, then the never-sold ones by lower-cased name.
QList<Tile> gridItems(const QList<Item>& items, const QString& query, const QHash<QString, DateTime>& lastSold);
// The places in `items` of the same, with the live items already in their order: `order` holds
// their places in `items` (itemsBySoldRecency), which the state keeps between openings of the grid.
QList<qsizetype> gridPlaces(const QList<Item>& items, const QString& query, const QList<qsizetype>& order);
// The grid's line when it lists nothing.
QString emptyText(const QString& query);

// Who a quick sale is for and how it is taxed.
struct QuickSaleContext {
  QString scope{};
  QString customerName{};
  QString phone{};
  // The form's percentage while tax is enabled, else 0.
  double taxPercentage = 0;
  QString taxRegistrationNumber{};
  std::int64_t receiptNo = 0;
  DateTime now{};
};
// A paid sale of one unit of `item` at its price, with its tax fields.
Sale quickSale(const Item& item, const QuickSaleContext& context);

// One quick sale made on the page that can still be undone.
struct UndoEntry {
  QString itemId{};
  QString itemName{};
  QString saleId{};
};

// The page's quick sales in the order they were made; the newest of an item is undone first.
class UndoStack {
public:
  void push(UndoEntry entry) { entries_.append(std::move(entry)); }
  bool has(const QString& itemId) const;
  // The newest entry of the item, if any.
  const UndoEntry* lastOf(const QString& itemId) const;
  void remove(const QString& saleId);
  qsizetype size() const { return entries_.size(); }

private:
  QList<UndoEntry> entries_;
};

}  // namespace QuickSellRules
