#pragma once

// The application's rule for drop-downs and spin boxes (date and time fields included): a wheel
// turn changes a box's value only while the box has the keyboard focus. Over a box without it,
// the turn scrolls whatever holds the box, so scrolling a page past its boxes changes none of
// them. A box is no longer focused by the wheel either (it keeps Tab and click).

class QApplication;

// Installs the rule on the whole application, once: boxes made before and after alike.
void keepWheelOffUnfocusedBoxes(QApplication& app);
