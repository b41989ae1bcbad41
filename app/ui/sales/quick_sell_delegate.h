#pragma once

// Paints one quick-sell tile: the item's name (two lines at most), its category and its stock
// badge on the left; its price and the sell-and-undo pill on the right. The pill's left quarter is
// the undo segment, filled from the left while a hold runs; the rest sells one unit. Where the
// segments lie is told by `sellArea` and `undoArea`, so the grid answers presses where they are
// drawn.

#include "ui/sales/quick_sell_rules.h"

#include <QIcon>
#include <QStyledItemDelegate>
#include <functional>

// What the pill of one item shows now.
struct QuickSellTileState {
  // The session may sell: without it the tile has no pill at all.
  bool maySell = false;
  // The item's sale or undo is running.
  bool busy = false;
  bool undoAvailable = false;
  // 0 to 1 while the undo segment is held.
  double holdProgress = 0;

  bool outOfStock(const QuickSellRules::Tile& item) const { return !(item.quantity > 0); }
  bool canSell(const QuickSellRules::Tile& item) const { return maySell && !outOfStock(item) && !busy; }
  bool undoEnabled() const { return maySell && undoAvailable && !busy; }
};

class QuickSellDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  static constexpr int kTileHeight = 96;
  static constexpr int kMaxTileWidth = 420;
  static constexpr int kPillWidth = 176;
  static constexpr int kPillHeight = 36;

  using StateOf = std::function<QuickSellTileState(const QuickSellRules::Tile&)>;
  using ItemOf = std::function<const QuickSellRules::Tile*(const QModelIndex&)>;
  QuickSellDelegate(ItemOf itemOf, StateOf stateOf, QObject* parent = nullptr);

  // The tiles' width, set by the grid as its width changes.
  void setTileWidth(int width) { tileWidth_ = width; }
  static QRect pillArea(const QRect& tile);
  static QRect undoArea(const QRect& tile);
  static QRect sellArea(const QRect& tile);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  void paintPill(QPainter& painter, const QRect& tile, const QuickSellRules::Tile& item,
                 const QuickSellTileState& state) const;

  ItemOf itemOf_;
  StateOf stateOf_;
  int tileWidth_ = kMaxTileWidth;
  QIcon sellIcon_;
  QIcon sellIconOff_;
  QIcon outIcon_;
  QIcon undoIcon_;
};
