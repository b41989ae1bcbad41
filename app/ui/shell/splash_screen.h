#pragma once

// The first screen: the product's name on the accent blue while the start-up's last steps run
// (the update checks, a short pause, the app lock). SplashSequence drives it; this is its look.

#include <QWidget>

class SplashScreen : public QWidget {
  Q_OBJECT

public:
  explicit SplashScreen(QWidget* parent = nullptr);

signals:
  // After the first frame has been painted, once.
  void firstFramePainted();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool painted_ = false;
};
