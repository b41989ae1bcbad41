/*
 * Shows one stamp design as a widget and lends the same drawing to other painters through the
 * static paint. setDesign stores the design and fonts and schedules a repaint; paintEvent then
 * lays the optional checkerboard and the stamp over it.
 */
#include "ui/stamp/stamp_preview.h"

#include "ui/kit/theme_colors.h"

#include <QPainter>

namespace {
constexpr int kCheckerSquare = 11;
constexpr QRgb kCheckerGrey = theme_colors::kCheckerboard;
}  // namespace

StampPreview::StampPreview(bool checkerboard, QWidget* parent) : QWidget(parent), checkerboard_(checkerboard) {
  // Promises Qt that every pixel gets painted, which holds only when paintEvent fills the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent, checkerboard);
}

void StampPreview::setDesign(const StampDesign& design, const StampFonts& fonts) {
  // Only these values decide whether a repaint is needed; anything else that changes the drawing
  // has to be compared here too.
  if (design == design_ && fonts.family == fonts_.family && fonts.fallback == fonts_.fallback) return;
  design_ = design;
  fonts_ = fonts;
  update();
}

void StampPreview::paint(QPainter& painter, const QRectF& box, const StampDesign& design, const StampFonts& fonts) {
  painter.save();
  // paintStamp receives a size but no position, so the origin is moved to the box.
  painter.translate(box.topLeft());
  paintStamp(painter, box.size(), resolveStampLayout(design), fonts);
  painter.restore();
}

void StampPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (checkerboard_) {
    painter.fillRect(rect(), QColor::fromRgb(theme_colors::kSurface));
    for (int row = 0; row * kCheckerSquare < height(); ++row)
      for (int column = 0; column * kCheckerSquare < width(); ++column)
        if ((row + column) % 2 == 0)
          painter.fillRect(column * kCheckerSquare, row * kCheckerSquare, kCheckerSquare, kCheckerSquare,
                           QColor::fromRgb(kCheckerGrey));
  }
  paint(painter, QRectF(rect()), design_, fonts_);
}
