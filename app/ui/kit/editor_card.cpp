#include "ui/kit/editor_card.h"

#include "ui/kit/painted_row_parts.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

void EditorCard::paintSurface(const QColor& tint) {
  // The same surface a painted row of the list shows, drawn once per size and tint and then
  // copied: the antialiased outline was the dearest part of the card's own painting, and a card
  // being edited is painted again at every key typed and every save.
  QPainter painter(this);
  PaintedRowParts::paintCardSurface(painter, rect(), tint, false);
}

bool EditorCard::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest && isVisible()) emitHeightIfChanged();
  return handled;
}

void EditorCard::emitHeightIfChanged() {
  // A hidden card is laid out when it is shown, at the place the list gives it then: laying it out
  // now would place its parts at a size it does not have yet. Its size hint needs no layout.
  if (layout() && isVisible()) layout()->activate();
  const int height = sizeHint().height();
  if (height == lastHeight_) return;
  lastHeight_ = height;
  emit heightChanged();
}
