#pragma once

// The items the quick-sell grid lists, as a list model: one row per item, in the grid's order.
// It holds a snapshot of the listed items (a QList copy shares the data), so a tile is painted from
// the item as it was when the grid was last taken; taking it again resets the rows only when the
// listed ids or what a tile shows changed.

#include "records/item.h"

#include <QAbstractListModel>
#include <QList>

class QuickSellModel : public QAbstractListModel {
  Q_OBJECT

public:
  enum Role { ItemIdRole = Qt::UserRole + 1 };

  using QAbstractListModel::QAbstractListModel;

  void setItems(QList<Item> items);
  const QList<Item>& items() const { return items_; }
  // The item of a row, or null outside the rows.
  const Item* itemAt(const QModelIndex& index) const;
  int rowOf(const QString& itemId) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  QList<Item> items_;
};
