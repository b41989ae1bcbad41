#include "ui/kit/ui_motion.h"

#include "async/awaiters.h"

namespace {
// A free coroutine with its parameters copied into the frame, so the task does not depend on the
// UiMotion object it came from.
Task<> pauseFor(std::chrono::milliseconds duration, QObject* context) {
  if (duration.count() <= 0) co_return;
  co_await delay(duration, context);
}
}  // namespace

Task<> UiMotion::pause(std::chrono::milliseconds duration, QObject* context) const {
  return pauseFor(this->duration(duration), context);
}
