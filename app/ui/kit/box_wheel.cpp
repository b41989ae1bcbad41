#include "ui/kit/box_wheel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

const QString kBoxWheelRule = QStringLiteral("boxWheelRule");

bool isValueBox(const QObject* object) {
  return qobject_cast<const QComboBox*>(object) != nullptr || qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

// Without wheel focus a turn over a box leaves the focus where it was, so the box can tell a
// turn meant for it (it was focused before) from one that passes over it.
void dropWheelFocus(QWidget* box) {
  if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
}

class BoxWheelRule : public QObject {
public:
  explicit BoxWheelRule(QObject* parent) : QObject(parent) { setObjectName(kBoxWheelRule); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish && isValueBox(watched)) {
      dropWheelFocus(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::Wheel && isValueBox(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
      // Ignored and filtered: the box never sees the turn and it goes on to the box's parents,
      // a scroll area among them.
      event->ignore();
      return true;
    }
    return false;
  }
};

}  // namespace

void keepWheelOffUnfocusedBoxes(QApplication& app) {
  if (app.findChild<QObject*>(kBoxWheelRule, Qt::FindDirectChildrenOnly)) return;
  for (QWidget* widget : QApplication::allWidgets())
    if (isValueBox(widget)) dropWheelFocus(widget);
  app.installEventFilter(new BoxWheelRule(&app));
}
