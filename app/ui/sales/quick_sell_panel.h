#pragma once

// The quick-sell grid of a retail sale form: a product search over a grid of painted item tiles
// (QuickSellModel, QuickSellDelegate), the most recently sold first, as many tiles of at most 420
// pixels across as the width holds (one column on a narrow window), reflowed as it resizes.
//
// A press on a tile's "Sell" records a paid sale of one unit for the form's customer; holding the
// undo segment for two seconds deletes the item's newest such sale again. The same by keyboard:
// Enter or Space sells the current tile, holding Backspace undoes. An item has at most one sale or
// undo running; its pill shows a ring meanwhile and takes no press.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "records/item.h"
#include "ui/kit/page_services.h"
#include "ui/sales/quick_sell_delegate.h"
#include "ui/sales/quick_sell_rules.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QStackedLayout;
class QVariantAnimation;
class QuickSellModel;

class QuickSellPanel : public QWidget {
  Q_OBJECT

public:
  // Who the quick sales are for, and the form's tax.
  struct Buyer {
    QString scope{};
    QString name{};
    QString phone{};
    double taxPercentage = 0;
  };
  static constexpr int kHoldMilliseconds = 2000;

  QuickSellPanel(PageServices services, Buyer buyer, QWidget* parent = nullptr);
  ~QuickSellPanel() override;

  // The operations, as the tiles run them.
  Task<> sellOneUnit(QString itemId);
  Task<> undoLastForItem(QString itemId);

  QLineEdit* searchField() const { return search_; }
  QListView* grid() const { return grid_; }
  QuickSellModel* model() const { return model_; }
  QLabel* emptyLine() const { return empty_; }
  QuickSellTileState tileState(const QString& itemId) const;
  // Where the item's tile is painted in the grid's viewport (empty when not listed).
  QRect tileRect(const QString& itemId) const;
  const QuickSellRules::UndoStack& undoStack() const { return undo_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // The listed items taken again from the state (when shown; else once it is shown).
  void refresh();
  void relayoutTiles();
  const QuickSellRules::Tile* listedItem(const QString& itemId) const;
  void repaintTile(const QString& itemId);
  bool mouseOnGrid(QEvent* event);
  bool keyOnGrid(QEvent* event);
  void startHold(const QString& itemId);
  void cancelHold();
  void holdCompleted();

  PageServices s_;
  const Buyer buyer_;
  QuickSellRules::UndoStack undo_;
  QSet<QString> selling_;
  QString holding_;
  double holdProgress_ = 0;
  QString pressedSell_;
  bool stale_ = true;

  QLineEdit* search_;
  QuickSellModel* model_;
  QuickSellDelegate* delegate_;
  QListView* grid_;
  QLabel* empty_;
  QStackedLayout* bodies_;
  QVariantAnimation* hold_;
};
