/*
 * Remembers the previous byte count, so each download needs its own instance.
 */
#include "remote/update/update_progress.h"

namespace {
constexpr qint64 kMiB = 1024 * 1024;
}

std::optional<double> UpdateProgressRule::next(qint64 received, qint64 total) {
  const qint64 before = previous_;
  previous_ = received;
  if (total >= 1) return double(received) / double(total);
  // Going from 1.5 to 2.1 MiB reports once.
  if (received > 0 && received / kMiB > before / kMiB) return 0.99;
  return std::nullopt;
}
