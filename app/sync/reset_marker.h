#pragma once

#include "base/date_time.h"

#include <QString>
#include <optional>

// The backend's marker of an owner's last reset of all data.
struct ResetMarker {
  // The reset's place in the backend's order of commits (digits): each reset has its own.
  QString order{};
  // When it was made, by the backend's clock; none when unreadable.
  std::optional<DateTime> at{};
};
