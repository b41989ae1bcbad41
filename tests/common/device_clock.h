#pragma once

// The process-wide clock (base/date_time.h) running a set number of seconds off the system's, as
// a device's clock may. Where the devices of a test share one process, only the device that is
// acting may run while its offset is set; a device in a process of its own keeps it throughout.

#include "base/date_time.h"

#include <chrono>

class DeviceClock {
public:
  DeviceClock() {
    Clock::setSource([this] { return systemNow().addSeconds(offsetSeconds_); });
  }
  ~DeviceClock() { Clock::reset(); }
  DeviceClock(const DeviceClock&) = delete;
  DeviceClock& operator=(const DeviceClock&) = delete;

  void setOffset(qint64 seconds) { offsetSeconds_ = seconds; }

  static DateTime systemNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::fromMicrosecondsSinceEpoch(
        std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
  }

private:
  qint64 offsetSeconds_ = 0;
};
