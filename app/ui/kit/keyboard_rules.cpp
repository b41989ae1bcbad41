/*
 * Gives buttons their keyboard behaviour through an event filter and a focus policy, and sends a
 * container's focus to its first control.
 */
#include "ui/kit/keyboard_rules.h"

#include "ui/kit/focus_ring.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace {

class PressOnEnter : public QObject {
public:
  explicit PressOnEnter(QAbstractButton* button) : QObject(button), button_(button) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != button_ || event->type() != QEvent::KeyPress) return false;
    if (!isEnterKey(static_cast<QKeyEvent*>(event))) return false;
    if (button_->isEnabled()) button_->click();
    // Enter is consumed on a disabled button too, so it goes no further.
    return true;
  }

private:
  QAbstractButton* button_;
};

}  // namespace

// The filter is the button's child, so it goes when the button does.
void pressOnEnter(QAbstractButton* button) { button->installEventFilter(new PressOnEnter(button)); }

void setStartingFocus(QWidget* container, QWidget* first) {
  // A widget that is not shown yet keeps the focus request for when its window shows it.
  container->setFocusProxy(first);
  // The proxy only redirects later requests; this one asks at once.
  first->setFocus(Qt::OtherFocusReason);
}

void takeTabFocus(QAbstractButton* button) {
  button->setFocusPolicy(Qt::TabFocus);
  pressOnEnter(button);
}
