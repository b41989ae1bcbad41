#pragma once

#include "base/date_time.h"

// The update time of a change to a stored or held row: now, or just after the row's own time when
// the clock has not moved past it (it may stand behind the clock of the device that wrote the row).
// Every merge keeps the strictly later row, so a change must be later than what it changes.
inline DateTime laterThan(const DateTime& held, const DateTime& now) {
  return now > held ? now : held.addMicroseconds(1);
}
inline DateTime laterThan(const DateTime& held) { return laterThan(held, DateTime::now()); }
