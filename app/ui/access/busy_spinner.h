#pragma once

// A turning arc: the progress circle of a running action. It turns only while visible.

#include <QColor>
#include <QTimer>
#include <QWidget>

class QAbstractButton;

class BusySpinner : public QWidget {
  Q_OBJECT
public:
  BusySpinner(const QColor& color, int diameter, QWidget* parent = nullptr);

  // Puts a spinner in the middle of `button`, hidden; show it in place of the button's label.
  static BusySpinner* insideButton(QAbstractButton* button, const QColor& color);

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QColor color_;
  int angle_ = 0;
  QTimer turn_;
};
