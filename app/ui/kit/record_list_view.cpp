#include "ui/kit/record_list_view.h"

#include "ui/kit/record_card_delegate.h"
#include "ui/kit/record_list_model.h"

#include <QHelpEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

RecordListView::RecordListView(QWidget* parent) : QListView(parent), delegate_(new RecordCardDelegate(this)) {
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  setResizeMode(QListView::Adjust);
  // The cards paint their own background on the page's.
  viewport()->setAutoFillBackground(false);
  setTabKeyNavigation(false);
  // A click on a card's body (not on an action) presses its primary action.
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    const RecordCard* card = RecordListModel::cardAt(index);
    if (card) press(index, primaryActionOf(*card));
  });
}

int RecordListView::primaryActionOf(const RecordCard& card) {
  for (qsizetype i = 0; i < card.actions.size(); ++i)
    if (!card.primaryAction.isEmpty() && card.actions[i].name == card.primaryAction) return int(i);
  return -1;
}

QRect RecordListView::actionRect(const QModelIndex& index, int action) const {
  const RecordCard* card = RecordListModel::cardAt(index);
  const QRect item = visualRect(index);
  if (!card || item.isEmpty() || action < 0 || action >= card->actions.size()) return {};
  return RecordCardDelegate::geometry(item, *card, font()).actions[action];
}

int RecordListView::actionUnder(const QPoint& point, QModelIndex* index) const {
  *index = indexAt(point);
  const RecordCard* card = RecordListModel::cardAt(*index);
  if (!card) return -1;
  return RecordCardDelegate::actionAt(visualRect(*index), *card, font(), point);
}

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
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setToolTipsVisible(true);
  const QString id = card->id;
  for (const CardAction& entry : card->menu) {
    if (entry.dividerBefore) menu->addSeparator();
    QAction* item = menu->addAction(entry.icon, entry.tip);
    item->setData(entry.name);
    item->setEnabled(entry.enabled);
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
  setKeyboardAction(-1);
}

void RecordListView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  const RecordCard* card = RecordListModel::cardAt(current);
  if (card) {
    QList<int> enabled;
    for (qsizetype i = 0; i < card->actions.size(); ++i)
      if (card->actions[i].enabled) enabled.append(int(i));
    const qsizetype at = enabled.indexOf(keyboardAction_);
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right: {
        if (enabled.isEmpty()) break;
        const bool forward = (event->key() == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
        const qsizetype next = at < 0 ? (forward ? 0 : enabled.size() - 1)
                                      : std::clamp<qsizetype>(at + (forward ? 1 : -1), 0, enabled.size() - 1);
        setKeyboardAction(enabled[next]);
        event->accept();
        return;
      }
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (!enabled.isEmpty()) {
          const int primary = primaryActionOf(*card);
          press(current, at >= 0 ? keyboardAction_ : primary >= 0 ? primary : enabled.first());
          event->accept();
          return;
        }
        break;
      default:
        for (const int i : enabled)
          if (card->actions[i].key != 0 && card->actions[i].key == event->key()) {
            press(current, i);
            event->accept();
            return;
          }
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

void RecordListView::mousePressEvent(QMouseEvent* event) {
  QModelIndex index;
  const int action = event->button() == Qt::LeftButton ? actionUnder(event->position().toPoint(), &index) : -1;
  pressedIndex_ = index;
  pressedAction_ = action;
  if (action < 0) {
    QListView::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  setCurrentIndex(index);
  setKeyboardAction(-1);
  event->accept();
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event) {
  QModelIndex index;
  const int action = actionUnder(event->position().toPoint(), &index);
  const bool same = pressedAction_ >= 0 && action == pressedAction_ && QPersistentModelIndex(index) == pressedIndex_;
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
  viewport()->update();
  QListView::mouseMoveEvent(event);
}

void RecordListView::leaveEvent(QEvent* event) {
  delegate_->setHover(QPersistentModelIndex(), -1);
  viewport()->update();
  QListView::leaveEvent(event);
}

bool RecordListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const RecordCard* card = RecordListModel::cardAt(index);
    const QString tip = card ? RecordCardDelegate::tipAt(visualRect(index), *card, font(), help->pos()) : QString();
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    return true;
  }
  return QListView::viewportEvent(event);
}
