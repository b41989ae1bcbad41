#include "ui/sales/quick_sell_model.h"

#include "base/number_text.h"

#include <algorithm>

using QuickSellRules::Tile;

void QuickSellModel::setItems(QList<Tile> items) {
  const bool sameRows = items.size() == items_.size() &&
                        std::equal(items.cbegin(), items.cend(), items_.cbegin(),
                                   [](const Tile& a, const Tile& b) { return a.itemId == b.itemId; });
  if (!sameRows) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
    return;
  }
  for (int row = 0; row < int(items.size()); ++row) {
    // A change elsewhere repaints only the tiles it changed.
    if (items_[row] == items[row]) continue;
    items_[row] = items[row];
    emit dataChanged(index(row), index(row));
  }
}

const Tile* QuickSellModel::itemAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return nullptr;
  return &items_[index.row()];
}

int QuickSellModel::rowOf(const QString& itemId) const {
  for (int row = 0; row < int(items_.size()); ++row)
    if (items_[row].itemId == itemId) return row;
  return -1;
}

int QuickSellModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant QuickSellModel::data(const QModelIndex& index, int role) const {
  const Tile* item = itemAt(index);
  if (!item) return {};
  switch (role) {
    case Qt::DisplayRole:
      return item->name;
    case Qt::AccessibleTextRole:
      return item->name + QStringLiteral(", ") + numberTextFixed2(item->price);
    case Qt::ToolTipRole:
      return item->name;
    case ItemIdRole:
      return item->itemId;
    default:
      return {};
  }
}
