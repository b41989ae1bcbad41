#pragma once

// The first screen: the product's name on the accent blue while the start-up runs (the load, the
// update checks, a short pause, the app lock). SplashSequence drives it; this is its look. While
// the start-up converts a data file of an earlier layout, it also says how far that has come.

#include "store/local_layout.h"

#include <QWidget>

class SplashScreen : public QWidget {
  Q_OBJECT

public:
  explicit SplashScreen(QWidget* parent = nullptr);

  // Shows how far the conversion of the stored data has come, under the subtitle, and paints it at
  // once: the conversion holds the event loop until it is done, so no later paint would show it.
  void showLayoutProgress(const LayoutProgress& progress);
  // What the splash says of the conversion (empty when none runs).
  const QString& progressText() const { return progressText_; }

signals:
  // After the first frame has been painted, once.
  void firstFramePainted();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void paintProgress(QPainter& painter, double top);

  bool painted_ = false;
  QString progressText_;
  double progressShare_ = 0;
};
