/*
 * Draws the two kinds of checkable button that the designer offers for choosing a template and an
 * ink. Neither stores the choice: the checked state set from outside selects the border, and a
 * click or a press key goes out as the ordinary clicked signal. A tile keeps its own copy of the
 * design and fonts for painting, so it has to be given each new design through showDesign.
 */
#include "ui/stamp/stamp_pickers.h"

#include "ui/kit/focus_ring.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/stamp/stamp_preview.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kTileWidth = 84;
constexpr int kTileHeight = 96;
constexpr int kTileMargin = 6;
constexpr int kSwatchSide = 34;

// The border of a picker: 2 or 3 px of accent for the current choice, else 1 px light grey.
QPen pickerBorder(bool current, double currentWidth) {
  return current ? QPen(QColor::fromRgb(theme_colors::kAccent), currentWidth)
                 : QPen(QColor::fromRgb(theme_colors::kBorderLight), 1);
}

// Space and Enter press a focused picker.
bool pressedByKey(QAbstractButton* button, QKeyEvent* event) {
  if (!isPressKey(event)) return false;
  button->click();
  return true;
}

}  // namespace

StampTemplateTile::StampTemplateTile(StampTemplate shape, QWidget* parent) : QAbstractButton(parent), shape_(shape) {
  setCheckable(true);
  setFixedSize(kTileWidth, kTileHeight);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(defaultCenterWord(shape));
}

// Takes over texts, ink and switches from `design` but keeps the tile's own template, so each tile
// previews what choosing it would give.
void StampTemplateTile::showDesign(const StampDesign& design, const StampFonts& fonts) {
  StampDesign shown = design;
  shown.stampTemplate = shape_;
  design_ = shown;
  fonts_ = fonts;
  update();
}

void StampTemplateTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(pickerBorder(isChecked(), 2));
  painter.setBrush(QColor::fromRgb(theme_colors::kSurface));
  painter.drawRoundedRect(box, theme_metrics::kRadiusMedium, theme_metrics::kRadiusMedium);
  // The 84 × 96 tile leaves a box of 81 × 93 and an inner area of 69 × 81, so the stamp is a
  // centred square of side 69.
  const QRectF inner = box.adjusted(kTileMargin, kTileMargin, -kTileMargin, -kTileMargin);
  const double side = std::min(inner.width(), inner.height());
  StampPreview::paint(painter, QRectF(inner.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), design_,
                      fonts_);
  if (hasFocus()) paintFocusRing(painter, QRectF(rect()), theme_metrics::kRadiusMedium);
}

void StampTemplateTile::keyPressEvent(QKeyEvent* event) {
  if (!pressedByKey(this, event)) QAbstractButton::keyPressEvent(event);
}

StampColorSwatch::StampColorSwatch(StampColor ink, QWidget* parent) : QAbstractButton(parent), ink_(ink) {
  setCheckable(true);
  // The extra 6 px leave 3 px around the circle, where the focus ring has room.
  setFixedSize(kSwatchSide + 6, kSwatchSide + 6);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setToolTip(stampColorName(ink));
  setAccessibleName(stampColorName(ink));
}

void StampColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(3, 3, kSwatchSide, kSwatchSide);
  painter.setPen(pickerBorder(isChecked(), 3));
  painter.setBrush(QColor::fromRgba(stampInk(ink_)));
  // The pen is centred on the outline, so insetting by half of the 3 px border keeps the current
  // swatch's outer edge on the 34 px circle.
  painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
  if (hasFocus()) paintFocusRing(painter, QRectF(rect()), width() / 2.0);
}

void StampColorSwatch::keyPressEvent(QKeyEvent* event) {
  if (!pressedByKey(this, event)) QAbstractButton::keyPressEvent(event);
}
