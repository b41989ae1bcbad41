/*
 * Lets a page go by default and announces only real changes of its busy flag.
 */
#include "ui/kit/page.h"

Page::Page(QWidget* parent) : QWidget(parent) {}

Task<bool> Page::maybeLeave() { co_return true; }

void Page::setBusy(bool busy) {
  if (busy_ == busy) return;
  // Stored before the signal, so slots calling isBusy() read the new value.
  busy_ = busy;
  emit busyChanged(busy);
}
