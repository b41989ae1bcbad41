#pragma once

// A circular progress spinner: an arc that turns while the widget is shown (still with motion
// off), of a given diameter, stroke and colour.

#include <QColor>
#include <QWidget>

class QTimer;

class LoadingSpinner : public QWidget {
  Q_OBJECT

public:
  LoadingSpinner(int diameter, double stroke, const QColor& colour, bool animated, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  int diameter_;
  double stroke_;
  QColor colour_;
  QTimer* timer_ = nullptr;
  int angle_ = 0;
};
