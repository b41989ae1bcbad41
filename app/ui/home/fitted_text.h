#pragma once

// Text drawn on one line at its font's size, or scaled down as a whole when it would not fit the
// box's width, as the figure cards show their amounts.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

void drawFittedText(QPainter& painter, const QRectF& box, const QString& text, QFont font, const QColor& colour,
                    Qt::Alignment alignment);

// A label that draws its text that way; its width comes from the layout, not from the text.
class FittedLabel : public QWidget {
  Q_OBJECT

public:
  FittedLabel(int pixelSize, QFont::Weight weight, QWidget* parent = nullptr);

  void setText(const QString& text);
  void setColour(const QColor& colour);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QFont font_;
  QString text_;
  QColor colour_;
};
