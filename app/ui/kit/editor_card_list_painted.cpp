// The painted rows of an EditorCardList: painting them, and the mouse and keyboard on them.

#include "ui/kit/editor_card.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/focus_ring.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

// A null painter turns painted rows off and takes the list out of the focus order. Mouse tracking
// is needed for hovering: without it Qt sends move events only while a button is held.
void EditorCardList::setRowPainter(RowPainter* painter) {
  painter_ = painter;
  setFocusPolicy(painter ? Qt::StrongFocus : Qt::NoFocus);
  viewport()->setMouseTracking(painter != nullptr);
  relayout();
  viewport()->update();
}

// Takes any row number, so callers can pass rowOf's result unchecked. It stays true for a row
// whose card is bound, so the painting and hit-testing methods also look in bound_.
bool EditorCardList::isPainted(int row) const {
  return painter_ && model_ && row >= 0 && row < int(ids_.size()) && painter_->paints(model_->index(row, 0));
}

// Lets go of each card whose row can be painted instead, but keeps one with unsaved input. The
// loop walks a copy of the keys because bound_ loses entries on the way.
void EditorCardList::releasePaintedCards() {
  if (!painter_) return;
  for (const QString& id : bound_.keys()) {
    EditorCard* card = bound_.value(id);
    if (!isPainted(rowOf(id)) || card->hasUnsavedInput()) continue;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && card->isAncestorOf(focus)) {
      // The card folded under the keyboard: the keyboard stays on its row (taken before the card
      // hides, or the focus would wander to the next control). The card leaves the bound ones
      // first, so the focus change does not bind it again on its way out.
      current_ = id;
      keyAction_ = -1;
      describeCurrent();
      bound_.remove(id);
      setFocus(Qt::OtherFocusReason);
      letGo(card);
      continue;
    }
    release(id);
  }
}

// In viewport coordinates, without the gap below the row. Tops of 100 and 160, a spacing of 8 and
// a scroll of 40 give y 60 and height 52. Empty when the row is unknown or tops_ has no entry
// after it.
QRect EditorCardList::rowRect(const QString& id) const {
  const int row = rowOf(id);
  if (row < 0 || row + 1 >= int(tops_.size())) return {};
  const int scroll = verticalScrollBar()->value();
  return QRect(0, tops_[row] - scroll, viewport()->width(), tops_[row + 1] - tops_[row] - spacing_);
}

QList<PaintedAction> EditorCardList::paintedActions(const QString& id) const {
  const int row = rowOf(id);
  if (!isPainted(row) || bound_.contains(id)) return {};
  return painter_->actionsOf(rowRect(id), model_->index(row, 0));
}

PaintedRowState EditorCardList::stateOf(int row) const {
  const QString& id = ids_[row];
  return {.focused = hasFocus() && id == current_,
          .hovered = id == hovered_,
          .hoverAction = id == hovered_ ? hoverAction_ : -1,
          .keyAction = id == current_ ? keyAction_ : -1};
}

// Gives {row, action} for a viewport point: {-1, -1} off the painted rows, {row, -1} on a row but
// on none of its actions. The rowRect test rejects the gap between rows, and the first action
// containing the point wins.
std::pair<int, int> EditorCardList::paintedAt(const QPoint& point) const {
  const int row = rowAt(point.y() + verticalScrollBar()->value());
  if (row < 0) return {-1, -1};
  const QString& id = ids_[row];
  if (!isPainted(row) || bound_.contains(id) || !rowRect(id).contains(point)) return {-1, -1};
  const QList<PaintedAction> actions = painter_->actionsOf(rowRect(id), model_->index(row, 0));
  for (int i = 0; i < int(actions.size()); ++i)
    if (actions[i].rect.contains(point)) return {row, i};
  return {row, -1};
}

void EditorCardList::paintEvent(QPaintEvent* event) {
  if (!painter_ || !model_ || ids_.isEmpty() || unmeasured_) return;
  QPainter painter(viewport());
  const int scroll = verticalScrollBar()->value();
  const int first = rowAt(scroll + event->rect().top());
  const int last = rowAt(scroll + event->rect().bottom());
  for (int row = first; row <= last; ++row) {
    if (bound_.contains(ids_[row]) || !isPainted(row)) continue;
    // Keeps one row's pen, clip or font from leaking into the next.
    painter.save();
    painter_->paint(painter, rowRect(ids_[row]), model_->index(row, 0), stateOf(row));
    painter.restore();
  }
}

// Painted rows have no widgets of their own, so paintedAt matches the viewport's mouse and tooltip
// events to them. A case that breaks passes the event on to the base class.
bool EditorCardList::viewportEvent(QEvent* event) {
  if (!painter_) return QAbstractScrollArea::viewportEvent(event);
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto [row, action] = paintedAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      const QString id = row >= 0 ? ids_[row] : QString();
      viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
      if (id != hovered_ || action != hoverAction_) {
        hovered_ = id;
        hoverAction_ = action;
        viewport()->update();
      }
      break;
    }
    case QEvent::Leave:
      hovered_.clear();
      hoverAction_ = -1;
      viewport()->update();
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const auto [row, action] = paintedAt(mouse->position().toPoint());
      if (row < 0 || mouse->button() != Qt::LeftButton) break;
      pressed_ = ids_[row];
      pressedAction_ = action;
      setCurrent(ids_[row]);
      setFocus(Qt::MouseFocusReason);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const auto [row, action] = paintedAt(mouse->position().toPoint());
      // A click counts only when it is released on the row and action it was pressed on: pressed
      // on action 0 and released on action 1, it does nothing.
      const bool same = row >= 0 && ids_[row] == pressed_ && action == pressedAction_;
      const QString id = pressed_;
      pressed_.clear();
      if (!same || mouse->button() != Qt::LeftButton) break;
      pressAction(id, action, false);
      return true;
    }
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      const auto [row, action] = paintedAt(help->pos());
      Q_UNUSED(action);
      const QString tip =
          row >= 0 ? painter_->tipAt(rowRect(ids_[row]), model_->index(row, 0), help->pos()) : QString();
      if (tip.isEmpty()) QToolTip::hideText();
      else QToolTip::showText(help->globalPos(), tip, viewport(), rowRect(ids_[row]));
      return true;
    }
    default:
      break;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// An action of -1 stands for the row's primary action. Other values index the list actionsOf gives
// now, so an index past its end or a disabled action is ignored.
void EditorCardList::pressAction(const QString& id, int action, bool fromKeys) {
  const int row = rowOf(id);
  if (!isPainted(row)) return;
  const QModelIndex index = model_->index(row, 0);
  QString name = painter_->primaryActionOf(index);
  if (action >= 0) {
    const QList<PaintedAction> actions = painter_->actionsOf(rowRect(id), index);
    if (action >= actions.size() || !actions[action].action.enabled) return;
    name = actions[action].action.name;
  }
  if (name.isEmpty()) return;
  // A slot of actionTriggered may delete the list, so no member is read after the emit until this
  // pointer is checked.
  QPointer<EditorCardList> self(this);
  emit actionTriggered(id, name);
  if (!self) return;
  // A row pressed open from the keyboard takes the keyboard into its card.
  if (EditorCard* card = bound_.value(id, nullptr); fromKeys && card && hasFocus()) focusInto(card);
}

// keyAction_ indexes the old row's actions, so it is dropped when the row changes; setting the
// same row again keeps it.
void EditorCardList::setCurrent(const QString& id) {
  if (id == current_) return;
  current_ = id;
  keyAction_ = -1;
  describeCurrent();
  viewport()->update();
}

void EditorCardList::describeCurrent() {
  const int row = rowOf(current_);
  if (!isPainted(row)) return;
  const QString text = painter_->accessibleTextOf(model_->index(row, 0));
  if (text != accessibleDescription()) setAccessibleDescription(text);
}

// Clamps, so stepping past either end stays there: with 5 rows, row 7 becomes 4. A row shown as a
// card gets the keyboard inside its card.
void EditorCardList::moveCurrent(int row) {
  if (ids_.isEmpty()) return;
  row = std::clamp(row, 0, int(ids_.size()) - 1);
  setCurrent(ids_[row]);
  scrollToRecord(ids_[row]);
  if (EditorCard* card = bound_.value(ids_[row], nullptr)) focusInto(card);
}

// For a bound card moveCurrent has already tried to move the focus inside; for a painted row the
// list itself takes it.
void EditorCardList::focusRecord(const QString& id) {
  const int row = rowOf(id);
  if (row < 0) return;
  moveCurrent(row);
  if (!bound_.contains(id)) setFocus(Qt::OtherFocusReason);
}

// Focuses the card's first visible, enabled Tab stop. The focus chain is a ring through the
// window, so leaving the card ends the walk; without a match the focus stays where it is.
void EditorCardList::focusInto(EditorCard* card) {
  for (QWidget* next = card->nextInFocusChain(); next && card->isAncestorOf(next); next = next->nextInFocusChain())
    if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(card) && next->isEnabled()) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
}

void EditorCardList::keyPressEvent(QKeyEvent* event) {
  const int row = rowOf(current_);
  if (!painter_ || row < 0 || unmeasured_) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // Rows per page, judged by the current row: a viewport of 600 and a row step of 60 give 10. The
  // inner max avoids a division by zero, the outer one moves at least one row.
  const int page = std::max(1, viewport()->height() / std::max(1, tops_[row + 1] - tops_[row]));
  const QList<PaintedAction> actions = paintedActions(current_);
  QList<int> enabled;
  for (int i = 0; i < int(actions.size()); ++i)
    if (actions[i].action.enabled) enabled.append(i);
  switch (event->key()) {
    case Qt::Key_Up: moveCurrent(row - 1); break;
    case Qt::Key_Down: moveCurrent(row + 1); break;
    case Qt::Key_PageUp: moveCurrent(row - page); break;
    case Qt::Key_PageDown: moveCurrent(row + page); break;
    case Qt::Key_Home: moveCurrent(0); break;
    case Qt::Key_End: moveCurrent(int(ids_.size()) - 1); break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (enabled.isEmpty()) break;
      // In a right-to-left layout the two arrows swap meaning.
      const bool forward = (event->key() == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
      const qsizetype at = enabled.indexOf(keyAction_);
      // Steps through the enabled actions without wrapping. With 0, 2 and 3 enabled, forward goes
      // from 0 to 2; with none chosen, forward starts at 0 and backward at 3.
      keyAction_ = enabled[at < 0 ? (forward ? 0 : enabled.size() - 1)
                                  : std::clamp<qsizetype>(at + (forward ? 1 : -1), 0, enabled.size() - 1)];
      viewport()->update();
      break;
    }
    default:
      if (isPressKey(event)) {
        // A chosen action that has since been disabled falls back to the primary one.
        pressAction(current_, enabled.contains(keyAction_) ? keyAction_ : -1, true);
        break;
      }
      for (const int i : enabled)
        if (actions[i].action.key != 0 && actions[i].action.key == event->key()) {
          pressAction(current_, i, true);
          return;
        }
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void EditorCardList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The keyboard stands on a painted row: the current one, else the first in view.
  if (!isPainted(rowOf(current_))) {
    // Looks at a bounded number of rows from the top of the view; if none of them qualifies,
    // current_ stays as it was.
    const int first = ids_.isEmpty() ? 0 : rowAt(verticalScrollBar()->value());
    for (int row = first; row < int(ids_.size()) && row <= first + 2 * kMarginRows; ++row)
      if (isPainted(row) && !bound_.contains(ids_[row])) {
        setCurrent(ids_[row]);
        break;
      }
  }
  viewport()->update();
}

void EditorCardList::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}
