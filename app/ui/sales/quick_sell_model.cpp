#include "ui/sales/quick_sell_model.h"

#include "base/number_text.h"

#include <algorithm>

namespace {

// What a tile shows of an item: a change elsewhere repaints only what it changed.
bool sameTile(const Item& a, const Item& b) {
  return a.itemId == b.itemId && a.name == b.name && a.category == b.category && a.quantity == b.quantity &&
         a.price == b.price;
}

}  // namespace

void QuickSellModel::setItems(QList<Item> items) {
  const bool sameRows = items.size() == items_.size() &&
                        std::equal(items.cbegin(), items.cend(), items_.cbegin(),
                                   [](const Item& a, const Item& b) { return a.itemId == b.itemId; });
  if (!sameRows) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
    return;
  }
  for (int row = 0; row < int(items.size()); ++row) {
    if (sameTile(items_[row], items[row])) continue;
    items_[row] = items[row];
    emit dataChanged(index(row), index(row));
  }
}

const Item* QuickSellModel::itemAt(const QModelIndex& index) const {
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
  const Item* item = itemAt(index);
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
