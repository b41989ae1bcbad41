#pragma once

// Kept from moc, which cannot parse the coroutine headers (see navigator.h).
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <chrono>

class QObject;

// The one switch for animations and fixed waits of the user interface (page fades, the splash
// screen's pause, the first-load delay). The shell decides it once and hands a copy to every
// object that animates or waits; tests and benchmarks turn it off so that every transition is
// instant and every fixed wait ends at once. The kit never reads it from anywhere else.
class UiMotion {
public:
  static UiMotion on() { return UiMotion(true); }
  static UiMotion off() { return UiMotion(false); }

  bool animated() const { return animated_; }

  // The duration to use for an animation or wait of `duration`: itself, or zero with motion off.
  std::chrono::milliseconds duration(std::chrono::milliseconds duration) const {
    return animated_ ? duration : std::chrono::milliseconds(0);
  }

  // Waits `duration` on the event loop (see delay() in async/awaiters.h for `context`); with
  // motion off it ends at once without suspending.
  Task<> pause(std::chrono::milliseconds duration, QObject* context) const;

private:
  explicit UiMotion(bool animated) : animated_(animated) {}
  bool animated_ = true;
};
