#pragma once

// Keyboard rules of buttons and pages, installed once per widget:
//   pressOnEnter: Enter or Return on the focused button presses it, as Space does (Qt's buttons
//     answer Space only, outside a dialog's default button).
//   takeTabFocus: the button is reached with Tab (and so can be pressed from the keyboard) but a
//     click leaves the focus where it was, as a tool bar's buttons do.
//   setStartingFocus: the control that takes the focus when the page or dialog `container` is
//     shown or given the focus (the navigator focuses the page it shows).

class QAbstractButton;
class QWidget;

void pressOnEnter(QAbstractButton* button);
void takeTabFocus(QAbstractButton* button);
void setStartingFocus(QWidget* container, QWidget* first);
