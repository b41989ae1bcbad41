#pragma once

// The items the quick-sell grid lists, as a list model: one row per item, in the grid's order.
// It holds what the tiles show of the listed items (QuickSellRules::Tile), so a tile is painted
// from the item as it was when the grid was last taken; taking it again resets the rows only when
// the listed ids changed, and tells a row changed only when what its tile shows changed.

#include "ui/sales/quick_sell_rules.h"

#include <QAbstractListModel>
#include <QList>

class QuickSellModel : public QAbstractListModel {
  Q_OBJECT

public:
  enum Role { ItemIdRole = Qt::UserRole + 1 };

  using QAbstractListModel::QAbstractListModel;

  void setItems(QList<QuickSellRules::Tile> items);
  const QList<QuickSellRules::Tile>& items() const { return items_; }
  // The item of a row, or null outside the rows.
  const QuickSellRules::Tile* itemAt(const QModelIndex& index) const;
  int rowOf(const QString& itemId) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  QList<QuickSellRules::Tile> items_;
};
