/*
 * Places items from a running x and y, with arrange doing both jobs: heightForWidth calls it to
 * measure, setGeometry to move the items. The layout owns its items, so the destructor takes out
 * and deletes whatever is left.
 */
#include "ui/kit/wrap_layout.h"

#include <QWidget>
#include <algorithm>

WrapLayout::WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), horizontal_(horizontalSpacing), vertical_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

QSize WrapLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->widget() != nullptr && item->widget()->isHidden()) continue;
    const QSize hint = item->sizeHint();
    // The first item of a row never wraps, so one wider than the area still gets placed.
    // QRect::right() is x + width - 1, hence the + 1: in a width of 100, an item 40 wide at x 60
    // still fits.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + vertical_;
      rowHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + horizontal_;
    rowHeight = std::max(rowHeight, hint.height());
  }
  // y already includes the top margin, so only the bottom one is added.
  return y + rowHeight - rect.y() + contentsMargins().bottom();
}
