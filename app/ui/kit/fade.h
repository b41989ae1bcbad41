#pragma once

#include <chrono>
#include <functional>

class QWidget;

// Opacity fades of whole widgets, for page transitions.
namespace fade {

// Fades `widget` from opacity `from` to `to` over `duration`, then removes the effect and calls
// `finished`. A zero duration calls `finished` at once. A widget destroyed during the fade
// ends it without calling `finished`. Starting a fade on a widget that is fading finishes the
// running one first.
void start(QWidget* widget, double from, double to, std::chrono::milliseconds duration, std::function<void()> finished);

// Jumps a running fade of `widget` to its end (its `finished` runs now); nothing when none runs.
void finish(QWidget* widget);

}  // namespace fade
