#pragma once

#include <QObject>

class QWidget;

// Watches the paints in one widget's window and tells when one happens while the window is exposed.
class FirstFrameWatch : public QObject {
  Q_OBJECT

public:
  // Becomes a child of `widget`.
  explicit FirstFrameWatch(QWidget* widget);

  bool widgetOnScreen() const;

signals:
  void painted();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* widget_;
};
