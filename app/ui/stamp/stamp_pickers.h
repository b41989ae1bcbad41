#pragma once

// The designer's style pickers: a tile that shows the current design drawn in one template, and
// a round swatch of one ink. Both are buttons (mouse, Space and Enter), with a thick accent
// border while they are the current choice and the focus ring while focused.

#include "documents/stamp_painter.h"

#include <QAbstractButton>

class StampTemplateTile : public QAbstractButton {
  Q_OBJECT

public:
  StampTemplateTile(StampTemplate shape, QWidget* parent = nullptr);

  StampTemplate shape() const { return shape_; }
  // The design it shows, with its own template put in.
  void showDesign(const StampDesign& design, const StampFonts& fonts);

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  StampTemplate shape_;
  StampDesign design_;
  StampFonts fonts_;
};

class StampColorSwatch : public QAbstractButton {
  Q_OBJECT

public:
  StampColorSwatch(StampColor ink, QWidget* parent = nullptr);

  StampColor ink() const { return ink_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  StampColor ink_;
};
