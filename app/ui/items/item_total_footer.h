#pragma once

// The strip under the item list: "Total Value" and the value of every live item, with two
// decimals.

#include <QWidget>

class QLabel;

class ItemTotalFooter : public QWidget {
  Q_OBJECT

public:
  explicit ItemTotalFooter(QWidget* parent = nullptr);

  void setTotal(double total);
  QString totalText() const;

private:
  QLabel* total_;
};
