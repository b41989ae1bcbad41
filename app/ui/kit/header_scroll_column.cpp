#include "ui/kit/header_scroll_column.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// A wheel notch moves the column by three of these, as it moves a list.
constexpr int kColumnWheelStep = 24;

QAbstractScrollArea* columnScrollArea(QWidget* body) { return qobject_cast<QAbstractScrollArea*>(body); }

}  // namespace

HeaderScrollColumn::HeaderScrollColumn(QWidget* parent)
    : QWidget(parent), bar_(new QScrollBar(Qt::Vertical, this)) {
  bar_->setObjectName(QStringLiteral("columnScrollBar"));
  bar_->setSingleStep(kColumnWheelStep);
  bar_->hide();
  connect(bar_, &QScrollBar::valueChanged, this, [this] { place(); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { revealFocus(now); });
}

void HeaderScrollColumn::setHeader(QWidget* header) {
  header_ = header;
  header->setParent(this);
  header->show();
  // A header that grows or shrinks (a button shown, totals wrapping) asks for a new layout.
  header->installEventFilter(this);
  relayout();
}

void HeaderScrollColumn::addBody(QWidget* body) {
  const bool hidden = body->testAttribute(Qt::WA_WState_ExplicitShowHide) && body->isHidden();
  body->setParent(this);
  body->setVisible(!hidden);
  body->installEventFilter(this);
  bodies_.append(body);
  if (QAbstractScrollArea* area = columnScrollArea(body)) {
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->installEventFilter(this);
    QScrollBar* own = area->verticalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, [this, body] {
      if (shownBody() == body) relayout();
    });
    connect(own, &QScrollBar::valueChanged, this, [this, body](int value) {
      if (shownBody() == body) bodyScrolled(value);
    });
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(body); view && view->selectionModel())
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, body] {
      if (shownBody() == body) revealCurrentRow();
    });
  relayout();
}

QWidget* HeaderScrollColumn::shownBody() const {
  for (const QPointer<QWidget>& body : bodies_)
    if (body && body->isVisibleTo(this)) return body;
  return nullptr;
}

int HeaderScrollColumn::headerScrolled() const { return std::min(bar_->value(), headerHeight()); }

int HeaderScrollColumn::innerWidth() const { return contentsRect().width(); }

int HeaderScrollColumn::headerHeight() const {
  if (!header_) return 0;
  const int width = innerWidth();
  return header_->hasHeightForWidth() ? header_->heightForWidth(width) : header_->sizeHint().height();
}

void HeaderScrollColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void HeaderScrollColumn::wheelEvent(QWheelEvent* event) {
  // A wheel turned over the header, or over a body that passed it on.
  QCoreApplication::sendEvent(bar_, event);
}

bool HeaderScrollColumn::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      // The body's own scrolling stops at its top; the column's goes on into the header.
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (watched != header_ && wheel->angleDelta().y() != 0) {
        QCoreApplication::sendEvent(bar_, wheel);
        return true;
      }
      break;
    }
    case QEvent::LayoutRequest:
      if (watched == header_) relayout();
      break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (watched != header_) relayout();
      break;
    case QEvent::Resize:
      // A body that set its own width (a table fitted to the page) is centred again.
      if (watched != header_ && watched == shownBody()) place();
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void HeaderScrollColumn::relayout() {
  if (placing_) return;
  const int head = headerHeight();
  const int viewHeight = contentsRect().height();
  QWidget* body = shownBody();
  int bodyHeight = 0;
  int bodyRange = 0;
  if (QAbstractScrollArea* area = columnScrollArea(body)) {
    // The body's height first: its own range follows from it.
    bodyHeight = viewHeight;
    placing_ = true;
    body->resize(std::min(innerWidth(), body->maximumWidth()), bodyHeight);
    placing_ = false;
    bodyRange = area->verticalScrollBar()->maximum();
  } else if (body) {
    const int wanted = std::max(body->minimumHeight(),
                                body->hasHeightForWidth() ? body->heightForWidth(innerWidth()) : body->sizeHint().height());
    // A message under the header fills what is left of the column.
    bodyHeight = std::max(viewHeight - head, wanted);
  }
  const int range = columnScrollArea(body) ? head + bodyRange : std::max(0, head + bodyHeight - viewHeight);
  const int barWidth = bar_->sizeHint().width();
  bar_->setGeometry(width() - barWidth, 0, barWidth, height());
  bar_->setPageStep(std::max(1, viewHeight));
  placing_ = true;
  bar_->setRange(0, range);
  placing_ = false;
  bar_->setVisible(range > 0);
  bar_->raise();
  if (body && !columnScrollArea(body)) body->resize(std::min(innerWidth(), body->maximumWidth()), bodyHeight);
  place();
}

void HeaderScrollColumn::place() {
  if (placing_) return;
  placing_ = true;
  const QRect inner = contentsRect();
  const int head = headerHeight();
  const int away = std::min(bar_->value(), head);
  if (header_) header_->setGeometry(inner.left(), inner.top() - away, inner.width(), head);
  if (QWidget* body = shownBody()) {
    const int width = std::min(inner.width(), body->maximumWidth());
    body->move(inner.left() + (inner.width() - width) / 2, inner.top() + head - away);
    if (QAbstractScrollArea* area = columnScrollArea(body)) area->verticalScrollBar()->setValue(bar_->value() - away);
  }
  placing_ = false;
}

void HeaderScrollColumn::bodyScrolled(int value) {
  if (placing_) return;
  const int head = headerHeight();
  // The body scrolled itself (keys, scrollTo): the header is out of sight whenever it has moved.
  if (value > 0) bar_->setValue(head + value);
  else if (bar_->value() > head) bar_->setValue(head);
}

void HeaderScrollColumn::reveal(const QRect& rect) {
  const int view = contentsRect().height();
  int shift = 0;
  if (rect.top() < 0 || rect.height() > view) shift = rect.top();
  else if (rect.bottom() >= view) shift = rect.bottom() + 1 - view;
  if (shift != 0) bar_->setValue(bar_->value() + shift);
}

void HeaderScrollColumn::revealCurrentRow() {
  auto* view = qobject_cast<QAbstractItemView*>(shownBody());
  if (!view || !view->currentIndex().isValid()) return;
  QRect row = view->visualRect(view->currentIndex());
  if (row.isEmpty()) return;
  row.moveTopLeft(view->viewport()->mapTo(this, row.topLeft()));
  reveal(row);
}

void HeaderScrollColumn::revealFocus(QWidget* focused) {
  if (!focused || !header_ || !header_->isAncestorOf(focused) || !isVisible()) return;
  // The header stops moving once it is out of sight, so a control above the view is brought back
  // by scrolling to its own place in the header; one below moves up as a list row does.
  const int inHeader = focused->mapTo(header_, QPoint(0, 0)).y();
  if (inHeader < headerScrolled()) {
    bar_->setValue(inHeader);
    return;
  }
  reveal(QRect(focused->mapTo(this, QPoint(0, 0)), focused->size()));
}
