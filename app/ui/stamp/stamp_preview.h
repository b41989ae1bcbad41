#pragma once

// A live stamp drawn by the stamp painter, optionally over the checkerboard that shows its
// transparent background (white, with every 11-pixel square whose column plus row is even in
// light grey).

#include "documents/stamp_painter.h"

#include <QWidget>

class StampPreview : public QWidget {
  Q_OBJECT

public:
  StampPreview(bool checkerboard, QWidget* parent = nullptr);

  void setDesign(const StampDesign& design, const StampFonts& fonts);
  const StampDesign& design() const { return design_; }

  // Paints the stamp of `design` into `box` (the stamp's circle fits its shorter side).
  static void paint(QPainter& painter, const QRectF& box, const StampDesign& design, const StampFonts& fonts);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool checkerboard_;
  StampDesign design_;
  StampFonts fonts_;
};
