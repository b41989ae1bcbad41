/*
 * Lays out figure boxes as tinted widgets in a grid that is built anew from the stored boxes. Both
 * setting the boxes and a resize lead to rebuild(), which keeps the number of boxes per row in
 * perRow_. A resize compares the count for its new width with that number, so it replaces the
 * widgets only when the count changes.
 */
#include "ui/ledger/ledger_figure_grid.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel* figureLabel(const QString& text, QWidget* parent, int size, int weight, QRgb colour) {
  auto* label = new QLabel(text, parent);
  ThemeStyle::text(label, size, weight, colour);
  return label;
}

}  // namespace

LedgerFigureGrid::LedgerFigureGrid(int oneRowFrom, QWidget* parent)
    : QWidget(parent), oneRowFrom_(oneRowFrom), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(theme_metrics::kSpaceMedium);
}

void LedgerFigureGrid::setBoxes(QList<LedgerFigureBox> boxes) {
  boxes_ = std::move(boxes);
  rebuild();
}

QStringList LedgerFigureGrid::shownTexts() const {
  QStringList texts;
  for (const LedgerFigureBox& box : boxes_) {
    QStringList parts{box.label, box.figure};
    if (!box.second.isEmpty()) parts << box.second;
    if (!box.caption.isEmpty()) parts << box.caption;
    texts << parts.join(QStringLiteral(" | "));
  }
  return texts;
}

void LedgerFigureGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (perRowAt(event->size().width()) != perRow_) rebuild();
}

// With oneRowFrom_ at 760 and five boxes, a width of 760 gives 5 and 759 gives 2. An empty list
// counts as 1 when wide, so the result stays above zero.
int LedgerFigureGrid::perRowAt(int width) const {
  // A wide bar holds every box in one row, however many are shown.
  return width >= oneRowFrom_ ? std::max(1, int(boxes_.size())) : 2;
}

void LedgerFigureGrid::rebuild() {
  perRow_ = perRowAt(width());
  // takeAt() only takes the item out of the layout: the item and its widget are separate objects,
  // and both must be deleted here.
  while (QLayoutItem* item = grid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // QGridLayout does not drop columns once it has had them. Going from five columns to two,
  // columns 2 to 4 would keep their stretch and hold empty space.
  for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnStretch(column, 0);
  for (int column = 0; column < perRow_; ++column) grid_->setColumnStretch(column, 1);
  // Two to a row, box 3 goes to row 1, column 1.
  for (qsizetype i = 0; i < boxes_.size(); ++i)
    grid_->addWidget(boxOf(boxes_[i]), int(i) / perRow_, int(i) % perRow_);
}

QWidget* LedgerFigureGrid::boxOf(const LedgerFigureBox& box) {
  using namespace theme_metrics;
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("ledgerFigureBox"));
  const LedgerFigureLook look = LedgerPageRules::figureLookOf(box);
  ThemeStyle::surface(frame, look.fill, look.border, kRadiusMedium);
  frame->setAccessibleName(box.label);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(kSpaceMedium, kSpaceMedium, kSpaceMedium, kSpaceMedium);
  row->setSpacing(kSpaceMedium);
  auto* icon = new QLabel(frame);
  icon->setPixmap(Icons::icon(box.icon, QColor::fromRgba(box.accent), 22).pixmap(22, 22));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(figureLabel(box.figure, frame, kTextSubtitle, kWeightBold, look.figure));
  if (!box.second.isEmpty()) texts->addWidget(figureLabel(box.second, frame, kTextSmall, kWeightMedium, look.second));
  if (!box.caption.isEmpty()) texts->addWidget(figureLabel(box.caption, frame, kTextCaption, kWeightNormal, look.caption));
  row->addLayout(texts, 1);
  return frame;
}
