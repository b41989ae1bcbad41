#include "ui/sales/quick_sell_model.h"

#include "base/number_text.h"

using QuickSellRules::Tile;

void QuickSellModel::setItems(const QList<Item>& items, QList<qsizetype> places) {
  // A tile shown now that would stand for another item at the same row: the rows start afresh.
  bool sameRows = places == places_;
  for (auto tile = tiles_.cbegin(); sameRows && tile != tiles_.cend(); ++tile)
    sameRows = items.at(places_.at(tile->first)).itemId == tile->second.itemId;
  if (!sameRows) {
    beginResetModel();
    items_ = &items;
    places_ = std::move(places);
    tiles_.clear();
    endResetModel();
    return;
  }
  items_ = &items;
  // A change elsewhere repaints only the tiles it changed.
  for (auto& [row, tile] : tiles_) {
    Tile now = Tile::of(items.at(places_.at(row)));
    if (tile == now) continue;
    tile = std::move(now);
    emit dataChanged(index(row), index(row));
  }
}

const Tile* QuickSellModel::itemAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= int(places_.size())) return nullptr;
  const auto made = tiles_.find(index.row());
  if (made != tiles_.end()) return &made->second;
  const qsizetype place = places_.at(index.row());
  // Held items that changed before the grid took its rows again list no stranger.
  if (place >= items_->size()) return nullptr;
  return &tiles_.emplace(index.row(), Tile::of(items_->at(place))).first->second;
}

int QuickSellModel::rowOf(const QString& itemId) const {
  for (int row = 0; row < int(places_.size()); ++row)
    if (const qsizetype place = places_.at(row); place < items_->size() && items_->at(place).itemId == itemId)
      return row;
  return -1;
}

int QuickSellModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(places_.size()); }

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
