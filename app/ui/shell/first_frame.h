#pragma once

// The first frame the user sees: `widget` painted in a window that is on screen. The start-up
// waits for it, so the window and its splash appear at once and the load runs behind them.

#include "async/task.h"

class QWidget;

// Ends after `widget` has been painted in an exposed window (a picture taken of a hidden window
// does not count). Abandoned when `widget` is destroyed first.
Task<> firstFrameOnScreen(QWidget* widget);
