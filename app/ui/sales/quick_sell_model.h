#pragma once

// The items the quick-sell grid lists, as a list model: one row per item, in the grid's order.
// A row is the item's place in the state's held items; what its tile shows (QuickSellRules::Tile)
// is taken from there when the row is first asked for (the view paints it, a press lands on it)
// and kept, so a tile is painted from the item as it was when it was first shown. Copying what
// every tile shows of a shop's 10,000 items cost more than the rest of the grid's opening, and a
// user sees a screenful of them. The grid takes the rows again whenever the items change, before
// it paints again: the rows are reset only when the places changed or a tile shown now stands for
// another item, and a shown tile whose item changed is told as changed.

#include "ui/sales/quick_sell_rules.h"

#include <QAbstractListModel>
#include <QList>
#include <unordered_map>

class QuickSellModel : public QAbstractListModel {
  Q_OBJECT

public:
  enum Role { ItemIdRole = Qt::UserRole + 1 };

  using QAbstractListModel::QAbstractListModel;

  // The rows: `places` in `items` (QuickSellRules::gridPlaces), which must outlive the model or
  // be handed again before it changes.
  void setItems(const QList<Item>& items, QList<qsizetype> places);
  // The tile of a row, or null outside the rows; it stays until the rows are taken again.
  const QuickSellRules::Tile* itemAt(const QModelIndex& index) const;
  const QuickSellRules::Tile* tileAt(int row) const { return itemAt(index(row)); }
  int rowOf(const QString& itemId) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  const QList<Item>* items_ = nullptr;
  QList<qsizetype> places_;
  // The tiles taken so far, by row; a tile stays where it was made while others are added.
  mutable std::unordered_map<int, QuickSellRules::Tile> tiles_;
};
