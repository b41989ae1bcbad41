/*
 * Lists items as painted tiles and turns presses on them into one-unit sales and undos. The tiles
 * are not widgets: the model gives the rows, the delegate asks tileState for the pill at each
 * paint, and the event filter finds the tile and segment under a press. A change of items, sales
 * or search text marks the list stale, and refresh takes it again while the panel is visible. One
 * animation times the hold for the tile that `holding_` names; cancelHold and holdCompleted both
 * clear that name, but only holdCompleted starts an undo.
 */
#include "ui/sales/quick_sell_panel.h"

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/kit/breakpoints.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/quick_sell_model.h"
#include "ui/sales/retail_texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>

namespace {

using PermissionKeys::kSalesCreate;
using PermissionKeys::kSalesDelete;
constexpr int kQuickSellGap = 12;

}  // namespace

QuickSellPanel::QuickSellPanel(PageServices services, Buyer buyer, QWidget* parent)
    : QWidget(parent), s_(services), buyer_(std::move(buyer)) {
  setObjectName(QStringLiteral("quickSellPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(theme_metrics::kSpaceMedium);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("quickSellSearch"));
  search_->setPlaceholderText(RetailTexts::kSearchProducts);
  search_->setAccessibleName(RetailTexts::kSearchProducts);
  search_->setClearButtonEnabled(true);
  setFieldRole(search_, FieldRole::form);
  search_->addAction(Icons::icon(QStringLiteral("search"), QColor::fromRgb(theme_colors::kMutedText), 18),
                     QLineEdit::LeadingPosition);
  clearOnEscape(search_);
  layout->addWidget(search_);

  model_ = new QuickSellModel(this);
  // Both callbacks look things up when called, so a change of rights, of running work or of the
  // hold's progress needs a repaint, not a new list.
  delegate_ = new QuickSellDelegate([this](const QModelIndex& index) { return model_->itemAt(index); },
                                    [this](const QuickSellRules::Tile& item) { return tileState(item.itemId); }, this);
  grid_ = new QListView(this);
  grid_->setObjectName(QStringLiteral("quickSellGrid"));
  grid_->setAccessibleName(RetailTexts::kQuickSell);
  grid_->setViewMode(QListView::ListMode);
  grid_->setFlow(QListView::LeftToRight);
  grid_->setWrapping(true);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setSpacing(kQuickSellGap / 2);
  // Every tile has the width the grid gives them all: measured once, not once per item.
  grid_->setUniformItemSizes(true);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setMouseTracking(true);
  grid_->setItemDelegate(delegate_);
  grid_->setModel(model_);
  // Mouse events reach the viewport and key events the view itself, so both are filtered. A resize
  // seen by the filter uses `delegate_`, which therefore has to be set by now.
  grid_->viewport()->installEventFilter(this);
  grid_->installEventFilter(this);
  empty_ = new QLabel(this);
  empty_->setObjectName(QStringLiteral("quickSellEmpty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  setTextRole(empty_, TextRole::emptyHint);
  bodies_ = new QStackedLayout;
  bodies_->addWidget(grid_);
  bodies_->addWidget(empty_);
  layout->addLayout(bodies_, 1);
  setFocusProxy(grid_);

  // The value grows evenly: after 500 of the 2000 milliseconds the fill stands at 0.25. Stopping
  // the animation early does not emit finished, so a cancelled hold does not reach holdCompleted.
  hold_ = new QVariantAnimation(this);
  hold_->setStartValue(0.0);
  hold_->setEndValue(1.0);
  hold_->setDuration(kHoldMilliseconds);
  connect(hold_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    holdProgress_ = value.toDouble();
    repaintTile(holding_);
  });
  connect(hold_, &QVariantAnimation::finished, this, &QuickSellPanel::holdCompleted);

  connect(search_, &QLineEdit::textChanged, this, [this] {
    stale_ = true;
    refresh();
  });
  s_.state.itemsVersion.addListener(this, [this] {
    stale_ = true;
    refresh();
  });
  // A sale moves its item to the front, whichever of the two changes is told first.
  s_.state.salesVersion.addListener(this, [this] {
    stale_ = true;
    refresh();
  });
  // Rights change what the pills show, not which items are listed, so a repaint is enough.
  s_.permissions.stateChanges().addListener(this, [this] { grid_->viewport()->update(); });
}

QuickSellPanel::~QuickSellPanel() { hold_->stop(); }

// Takes up what changed while the panel was hidden, since refresh leaves `stale_` set until then.
void QuickSellPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
  relayoutTiles();
}

void QuickSellPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayoutTiles();
}

void QuickSellPanel::refresh() {
  // A hidden grid (the form shows its sale cards) is taken again once it shows.
  if (!stale_ || !isVisible()) return;
  stale_ = false;
  // The state keeps the items' order by when each was last sold, as sales are stored: no walk over
  // every line, and no ranking of every item, at each opening.
  const QList<qsizetype>& order = s_.state.suggestionMemos.itemsBySoldRecency();
  const QList<Item>& items = s_.state.itemsView.items();
  model_->setItems(items, QuickSellRules::gridPlaces(items, search_->text(), order));
  empty_->setText(QuickSellRules::emptyText(search_->text()));
  bodies_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : grid_);
}

void QuickSellPanel::relayoutTiles() {
  // The room the tiles share: the viewport less the gap at both ends.
  const int room = std::max(1, grid_->viewport()->width() - kQuickSellGap - 1);
  int width = room;
  if (contextWidth(this) >= PageTitleBar::kNarrowWidth) {
    const int per = QuickSellDelegate::kMaxTileWidth + kQuickSellGap;
    // Rounded up, so that no tile here gets wider than kMaxTileWidth. A room of 1000 gives (1000 +
    // 12 + 431) / 432 = 3 columns of 1012 / 3 - 12 = 325 each; three tiles and two gaps then take
    // 999.
    const int columns = std::max(1, (room + kQuickSellGap + per - 1) / per);
    width = (room + kQuickSellGap) / columns - kQuickSellGap;
  }
  delegate_->setTileWidth(std::max(1, width));
  // The view reuses the one size it measured for uniform tiles, so a new width needs a new layout
  // to show.
  grid_->doItemsLayout();
}

const QuickSellRules::Tile* QuickSellPanel::listedItem(const QString& itemId) const {
  const int row = model_->rowOf(itemId);
  return row < 0 ? nullptr : model_->tileAt(row);
}

// Undoing takes both rights: `undoAvailable` covers the one to delete, and undoEnabled also asks
// for `maySell`.
QuickSellTileState QuickSellPanel::tileState(const QString& itemId) const {
  const bool maySell = s_.permissions.hasPermission(kSalesCreate);
  return {.maySell = maySell,
          .busy = selling_.contains(itemId),
          .undoAvailable = s_.permissions.hasPermission(kSalesDelete) && undo_.has(itemId),
          .holdProgress = holding_ == itemId ? holdProgress_ : 0};
}

QRect QuickSellPanel::tileRect(const QString& itemId) const {
  const int row = model_->rowOf(itemId);
  return row < 0 ? QRect() : grid_->visualRect(model_->index(row));
}

void QuickSellPanel::repaintTile(const QString& itemId) {
  const QRect tile = tileRect(itemId);
  // The held item may have left the list meanwhile, for instance by a new search text; then there
  // is nothing to repaint.
  if (!tile.isEmpty()) grid_->viewport()->update(tile);
}

// ---- Presses: a tap sells, a hold of the undo segment undoes ----

bool QuickSellPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport()) {
    // A scroll bar that comes or goes can change the viewport's width while the panel keeps its
    // size, so resizeEvent alone would miss it.
    if (event->type() == QEvent::Resize) relayoutTiles();
    return mouseOnGrid(event) || QWidget::eventFilter(watched, event);
  }
  if (watched == grid_) return keyOnGrid(event) || QWidget::eventFilter(watched, event);
  return QWidget::eventFilter(watched, event);
}

bool QuickSellPanel::mouseOnGrid(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click, so without this case every
    // other fast tap would be lost.
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const QPoint at = mouse->position().toPoint();
      const QModelIndex index = grid_->indexAt(at);
      const QuickSellRules::Tile* item = model_->itemAt(index);
      if (!item) return false;
      grid_->setCurrentIndex(index);
      grid_->setFocus(Qt::MouseFocusReason);
      const QRect tile = grid_->visualRect(index);
      // A hold starts at the press, while a sale waits for the release. The item's id is kept, not
      // its row, because a refresh in between may move the row.
      if (QuickSellDelegate::undoArea(tile).contains(at)) startHold(item->itemId);
      else if (QuickSellDelegate::sellArea(tile).contains(at)) pressedSell_ = item->itemId;
      return true;
    }
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (!holding_.isEmpty() && !QuickSellDelegate::undoArea(tileRect(holding_)).contains(at)) cancelHold();
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      // Does nothing after a completed hold, as holdCompleted has already emptied `holding_`.
      cancelHold();
      const QString pressed = std::exchange(pressedSell_, QString());
      // The tile's place is looked up afresh, and the release must fall on the same item's sell
      // segment: sliding off it before letting go sells nothing.
      if (!pressed.isEmpty() && QuickSellDelegate::sellArea(tileRect(pressed)).contains(mouse->position().toPoint()))
        spawn(sellOneUnit(pressed));
      return true;
    }
    case QEvent::Leave:
      cancelHold();
      pressedSell_.clear();
      return false;
    default:
      return false;
  }
}

bool QuickSellPanel::keyOnGrid(QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // The key's release would go to the widget that has the focus next, so without this the hold
    // would run on to its end.
    cancelHold();
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const QuickSellRules::Tile* current = model_->itemAt(grid_->currentIndex());
  const bool undoKey = key->key() == Qt::Key_Backspace;
  const bool sellKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
  if (!undoKey && !sellKey) return false;
  // Repeats are swallowed before releases are handled: a held Enter sells one unit only, and the
  // repeats of a held Backspace neither restart nor cancel the hold.
  if (key->isAutoRepeat()) return true;
  if (event->type() == QEvent::KeyRelease) {
    if (undoKey) cancelHold();
    return true;
  }
  if (!current) return true;
  if (undoKey) startHold(current->itemId);
  else spawn(sellOneUnit(current->itemId));
  return true;
}

void QuickSellPanel::startHold(const QString& itemId) {
  if (!tileState(itemId).undoEnabled()) return;
  cancelHold();
  holding_ = itemId;
  holdProgress_ = 0;
  // Starting rewinds to 0. `holding_` is set before, since each value the animation tells repaints
  // the tile named there.
  hold_->start();
}

void QuickSellPanel::cancelHold() {
  if (holding_.isEmpty()) return;
  // Let go before the end: nothing is undone and the fill goes back.
  const QString was = std::exchange(holding_, QString());
  hold_->stop();
  holdProgress_ = 0;
  repaintTile(was);
}

void QuickSellPanel::holdCompleted() {
  // Emptied first, so that the release still to come finds no hold to cancel. The undo starts now,
  // even if the button or key is still down.
  const QString itemId = std::exchange(holding_, QString());
  holdProgress_ = 0;
  if (itemId.isEmpty()) return;
  repaintTile(itemId);
  spawn(undoLastForItem(itemId));
}
