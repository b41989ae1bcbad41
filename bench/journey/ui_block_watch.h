#pragma once

// How long the UI thread was kept from its event loop: a 1 ms timer on the UI thread notes the
// longest gap between two of its ticks. A gap is what a user feels as a frozen window (no paint,
// no key taken). Measured by the wall clock, so a loaded machine's pauses count too.

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class UiBlockWatch {
public:
  UiBlockWatch();

  // Forgets the longest gap so far and starts a new stretch of measuring.
  void restart();
  // The longest gap since the last restart, in milliseconds.
  double longestMs() const { return longestMs_; }

private:
  QTimer ticks_;
  QElapsedTimer sinceTick_;
  double longestMs_ = 0;
};

// Runs the event loop, waiting for events rather than spinning, until `done` holds (`mostMs` at
// the most); false when it never did.
bool runEventsUntil(const std::function<bool()>& done, qint64 mostMs = 600000);

// The process's resident memory now (VmRSS) and at its peak so far (VmHWM), in megabytes.
double residentMb();
double peakResidentMb();
// The resident memory once the heap's free room is given back to the system (glibc only; the
// resident memory as it is elsewhere).
double residentAfterGivingBackFreedMb();
// The heap's blocks in use now (glibc's mallinfo2), in megabytes; -1 where it cannot be read.
double heapInUseMb();
