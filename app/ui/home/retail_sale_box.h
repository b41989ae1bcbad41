#pragma once

// The retail home's one large entry into the row's sale form: a pale green panel with a green
// point-of-sale circle, "Add Sale" over a short hint, and a forward arrow. A click runs its action,
// and so do Enter and Space while it has the keyboard focus.

#include <QWidget>
#include <functional>

class RetailSaleBox : public QWidget {
  Q_OBJECT

public:
  explicit RetailSaleBox(std::function<void()> onTap, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {360, 96}; }
  QSize minimumSizeHint() const override { return {0, 96}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  std::function<void()> onTap_;
  bool pressed_ = false;
};
