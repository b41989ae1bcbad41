/*
 * Turns mouse and key events on painted cards into actionTriggered, with the record's id and the
 * action's name. A card has no widgets, so the delegate works out the place of its buttons from
 * the item's rectangle, the font and the current margins. Button presses from mouse and keyboard
 * meet in press(), which drops disabled actions and opens the card's menu. keyboardAction_ is an
 * index into the current card's actions, or -1 for the card itself, and is passed on to the
 * delegate for painting. Ids and names are copied before emitting, because a slot may change the
 * list and the card with it.
 */
#include "ui/kit/record_list_view.h"

#include "ui/kit/record_card_delegate.h"
#include "ui/kit/record_list_model.h"

#include <QHelpEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

RecordListView::RecordListView(QWidget* parent) : QListView(parent), delegate_(new RecordCardDelegate(this)) {
  setItemDelegate(delegate_);
  // Nothing is ever selected; the current index alone marks the card the keyboard works on.
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  // Without tracking, move events come only while a button is held, and hover would not follow the
  // mouse.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  setResizeMode(QListView::Adjust);
  // The cards paint their own background on the page's.
  viewport()->setAutoFillBackground(false);
  // Tab leaves the list for the next widget instead of stepping through the cards.
  setTabKeyNavigation(false);
  // A click on a card's body (not on an action) presses its primary action.
  connect(this, &QAbstractItemView::clicked, this, &RecordListView::pressPrimary);
}

void RecordListView::setCardGrid(const CardGrid& grid) {
  if (grid == grid_) return;
  grid_ = grid;
  const bool wraps = grid.columns > 1;
  // Each cell carries half the spacing around its card, so that half is taken off the outer
  // padding. With padding 24 and spacing 12, half is 6 and side is 18: the first card starts at 18
  // + 6 = 24.
  const int half = grid.spacing / 2;
  // The room a grid keeps for the scroll bar is taken from the padding at its end, so that the
  // cards end where the padding starts.
  const int side = std::max(0, grid.padding - half);
  setViewportMargins(side, 0, wraps ? std::max(0, side - scrollBarRoom()) : side, 0);
  setFlow(wraps ? QListView::LeftToRight : QListView::TopToBottom);
  setWrapping(wraps);
  // Must follow setViewportMargins(), because the width it divides is what those margins leave.
  fitCellWidth();
}

int RecordListView::scrollBarRoom() const {
  // A wrapping QListView keeps this much of its width free, so that a scroll bar's coming does not
  // lay the rows out again.
  const QScrollBar* bar = verticalScrollBar();
  // No room is kept when the bar is not shown on demand or when the style draws it over the
  // contents.
  if (verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded ||
      style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, bar) != 0)
    return 0;
  int room = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
  // Such a style puts the frame between contents and bar, so its width counts on both sides: an
  // extent of 15 and a frame of 1 give 17.
  if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this)) {
    QStyleOption option;
    option.initFrom(this);
    room += 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  }
  return room;
}

void RecordListView::fitCellWidth() {
  // The second half takes the remainder, so neighbouring cards stay exactly grid_.spacing apart: a
  // spacing of 13 splits into 6 and 7.
  const int half = grid_.spacing / 2;
  const QMargins margins = grid_ == CardGrid{} ? RecordCardDelegate::kListMargins
                                               : QMargins(half, half, grid_.spacing - half, grid_.spacing - half);
  const bool wraps = grid_.columns > 1;
  // A row wraps where its next card would reach the row's end: the cards stay a pixel short of it.
  const int rowWidth = maximumViewportSize().width() - scrollBarRoom();
  // A row width of 900 with 3 columns gives 899 / 3 = 299, and three cells take 897; cells of 300
  // would reach the end and wrap after two. The lower limit of 1 covers a viewport too narrow for
  // its columns. A single column passes 0 for both width and height.
  delegate_->setCardLayout(margins, wraps ? std::max(1, (rowWidth - 1) / grid_.columns) : 0,
                           wraps ? grid_.minimumCardHeight : 0);
  // The cells' new size takes effect at the next layout, which several calls in a row can share.
  scheduleDelayedItemsLayout();
}

// A primary action that is also a button goes through press(), so a disabled button makes the
// click do nothing. A name without a button has no enabled state to check and is emitted directly.
void RecordListView::pressPrimary(const QModelIndex& index) {
  const RecordCard* card = RecordListModel::cardAt(index);
  if (!card) return;
  if (const int primary = primaryActionOf(*card); primary >= 0) {
    press(index, primary);
  } else if (!card->primaryAction.isEmpty()) {
    const QString id = card->id;
    const QString name = card->primaryAction;
    emit actionTriggered(id, name);
  }
}

// The index of the first action with the primary name; -1 when the card names no primary or has no
// button for it.
int RecordListView::primaryActionOf(const RecordCard& card) {
  for (qsizetype i = 0; i < card.actions.size(); ++i)
    if (!card.primaryAction.isEmpty() && card.actions[i].name == card.primaryAction) return int(i);
  return -1;
}

// In viewport coordinates; empty when the index has no card, the item has no visible rectangle or
// the action is out of range.
QRect RecordListView::actionRect(const QModelIndex& index, int action) const {
  const RecordCard* card = RecordListModel::cardAt(index);
  const QRect item = visualRect(index);
  if (!card || item.isEmpty() || action < 0 || action >= card->actions.size()) return {};
  return RecordCardDelegate::geometry(item, *card, font(), delegate_->margins()).actions[action];
}

int RecordListView::actionUnder(const QPoint& point, QModelIndex* index) const {
  *index = indexAt(point);
  const RecordCard* card = RecordListModel::cardAt(*index);
  if (!card) return -1;
  return RecordCardDelegate::actionAt(visualRect(*index), *card, font(), point, delegate_->margins());
}

// Does nothing for a disabled action or an index out of range, so callers need not check. The menu
// action opens the menu only if the card has entries; otherwise it is emitted like any other
// action.
void RecordListView::press(const QModelIndex& index, int action) {
  const RecordCard* card = RecordListModel::cardAt(index);
  if (!card || action < 0 || action >= card->actions.size() || !card->actions[action].enabled) return;
  // Copies: the press may change the list and with it the card.
  const QString id = card->id;
  const QString name = card->actions[action].name;
  if (name == kCardMenuAction && !card->menu.isEmpty()) {
    openMenu(index, action);
    return;
  }
  emit actionTriggered(id, name);
}

void RecordListView::openMenu(const QModelIndex& index, int action) {
  const RecordCard* card = RecordListModel::cardAt(index);
  if (!card) return;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("cardMenu"));
  // popup() returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setToolTipsVisible(true);
  const QString id = card->id;
  for (const CardAction& entry : card->menu) {
    if (entry.dividerBefore) menu->addSeparator();
    QAction* item = menu->addAction(entry.icon, entry.tip);
    item->setData(entry.name);
    item->setEnabled(entry.enabled);
    // The entry is picked long after this method has returned, when the card may have been
    // replaced; the lambda therefore holds its own id and name.
    connect(item, &QAction::triggered, this, [this, id, name = entry.name] { emit actionTriggered(id, name); });
  }
  menu->popup(viewport()->mapToGlobal(actionRect(index, action).bottomLeft()));
}

void RecordListView::setKeyboardAction(int action) {
  keyboardAction_ = action;
  delegate_->setKeyboardAction(currentIndex(), action);
  viewport()->update();
}

void RecordListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  // An action index means something for one card only, so a new current card starts with none
  // marked.
  setKeyboardAction(-1);
}

void RecordListView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  const RecordCard* card = RecordListModel::cardAt(current);
  if (card) {
    QList<int> enabled;
    for (qsizetype i = 0; i < card->actions.size(); ++i)
      if (card->actions[i].enabled) enabled.append(int(i));
    // Position among the enabled actions, not the action index: with action 1 of 0 to 3 disabled,
    // enabled is 0, 2, 3 and a marked action 2 is at 1. It is -1 when nothing is marked or the
    // marked action has been disabled since.
    const qsizetype at = enabled.indexOf(keyboardAction_);
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right: {
        // The arrows swap in a right-to-left layout: there Left gives false != true, which is
        // forward.
        const bool forward = (event->key() == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
        if (isWrapping()) {
          walk(enabled, forward);
          event->accept();
          return;
        }
        if (enabled.isEmpty()) break;
        // With nothing marked, Right starts at the first enabled action and Left at the last.
        // After that the mark stops at the ends.
        const qsizetype next = at < 0 ? (forward ? 0 : enabled.size() - 1)
                                      : std::clamp<qsizetype>(at + (forward ? 1 : -1), 0, enabled.size() - 1);
        setKeyboardAction(enabled[next]);
        event->accept();
        return;
      }
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        // The marked action comes first, then the card's primary action, then its first enabled
        // button. A card with none of these leaves the key to QListView.
        if (at >= 0) {
          press(current, keyboardAction_);
        } else if (!card->primaryAction.isEmpty()) {
          pressPrimary(current);
        } else if (!enabled.isEmpty()) {
          press(current, enabled.first());
        } else {
          break;
        }
        event->accept();
        return;
      default:
        // A key of 0 means the action has no shortcut. Buttons are tried before menu entries, so a
        // button wins when both use the same key.
        for (const int i : enabled)
          if (card->actions[i].key != 0 && card->actions[i].key == event->key()) {
            press(current, i);
            event->accept();
            return;
          }
        // The shortcuts of menu entries work without opening the menu.
        for (const CardAction& entry : card->menu)
          if (entry.enabled && entry.key != 0 && entry.key == event->key()) {
            const QString id = card->id;
            const QString name = entry.name;
            event->accept();
            emit actionTriggered(id, name);
            return;
          }
    }
  }
  QListView::keyPressEvent(event);
}

// Moves through a grid as one line of stops: the card itself (-1), its enabled actions, then the
// next card. With two enabled actions, forward goes -1, first, second, next card. Backward from
// the first action returns to the card, and from the card to the previous one, which is entered at
// the card itself because currentChanged() clears the mark. At either end of the list the
// neighbour is invalid and nothing moves.
void RecordListView::walk(const QList<int>& enabled, bool forward) {
  const qsizetype at = enabled.indexOf(keyboardAction_);
  const qsizetype next = at + (forward ? 1 : -1);
  if (next >= 0 && next < enabled.size()) {
    setKeyboardAction(enabled[next]);
  } else if (!forward && at == 0) {
    setKeyboardAction(-1);
  } else {
    const QModelIndex neighbour = model()->index(currentIndex().row() + (forward ? 1 : -1), 0, rootIndex());
    if (neighbour.isValid()) setCurrentIndex(neighbour);
  }
}

void RecordListView::mousePressEvent(QMouseEvent* event) {
  QModelIndex index;
  const int action = event->button() == Qt::LeftButton ? actionUnder(event->position().toPoint(), &index) : -1;
  pressedIndex_ = index;
  pressedAction_ = action;
  // A press on an action is kept from QListView, which would otherwise take it as a click on the
  // card and press the primary action too.
  if (action < 0) {
    QListView::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  setCurrentIndex(index);
  // If the card was already current, currentChanged() does not run, so the mark is cleared here.
  setKeyboardAction(-1);
  event->accept();
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event) {
  QModelIndex index;
  const int action = actionUnder(event->position().toPoint(), &index);
  // An action fires only when the button is released over the same action of the same card. The
  // persistent index follows its record if rows move in between, and turns invalid if the record
  // goes.
  const bool same = pressedAction_ >= 0 && action == pressedAction_ && QPersistentModelIndex(index) == pressedIndex_;
  // Cleared before press(), whose slots may change the list.
  pressedIndex_ = QPersistentModelIndex();
  pressedAction_ = -1;
  if (same) {
    event->accept();
    press(index, action);
    return;
  }
  QListView::mouseReleaseEvent(event);
}

void RecordListView::mouseMoveEvent(QMouseEvent* event) {
  QModelIndex index;
  const int action = actionUnder(event->position().toPoint(), &index);
  delegate_->setHover(index, action);
  viewport()->setCursor(action >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Hover can pass from one card to another, so the whole viewport is repainted rather than one
  // item.
  viewport()->update();
  QListView::mouseMoveEvent(event);
}

// No move event comes once the mouse is outside, so the last hover is taken back here.
void RecordListView::leaveEvent(QEvent* event) {
  delegate_->setHover(QPersistentModelIndex(), -1);
  viewport()->update();
  QListView::leaveEvent(event);
}

bool RecordListView::viewportEvent(QEvent* event) {
  // QListView lays a list of one card a line out again only when its height changes: a list made
  // narrower would keep its cards at the old width, cut off at its side.
  if (event->type() == QEvent::Resize &&
      static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
    fitCellWidth();
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const RecordCard* card = RecordListModel::cardAt(index);
    const QString tip =
        card != nullptr ? RecordCardDelegate::tipAt(visualRect(index), *card, font(), help->pos(), delegate_->margins())
                        : QString();
    // An empty tip also closes one still open from another action.
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    return true;
  }
  return QListView::viewportEvent(event);
}
