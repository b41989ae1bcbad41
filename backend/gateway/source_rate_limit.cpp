/*
 * Limits events per source with buckets that refill as time passes. allows() only asks and
 * record() spends, each under the mutex and each through bucketOf, which first credits what was
 * earned.
 */
#include "source_rate_limit.h"

#include <algorithm>

namespace {

// Beyond this many tracked sources, the sources that have earned back all their events are
// forgotten.
constexpr qsizetype kForgetIdleAbove = 10000;

}  // namespace

SourceRateLimit::Bucket& SourceRateLimit::bucketOf(const QString& source, qint64 now) {
  const auto earnBack = [this, now](Bucket& b) {
    const qint64 earned = std::max<qint64>(0, now - b.countedAt) / secondsPerEvent_;
    if (earned == 0) return;
    b.spent = int(std::max<qint64>(0, b.spent - earned));
    // Moves by whole events only, so the remainder still counts: at 10 seconds per event, 25
    // seconds earn 2 and leave 5 towards the next.
    b.countedAt += earned * secondsPerEvent_;
  };
  if (bySource_.size() > kForgetIdleAbove) {
    for (auto it = bySource_.begin(); it != bySource_.end();) {
      earnBack(*it);
      if (it->spent == 0) it = bySource_.erase(it);
      else ++it;
    }
  }
  Bucket& bucket = bySource_[source];
  // A full bucket earns nothing, so its clock starts at the next event.
  if (bucket.spent == 0) bucket.countedAt = now;
  earnBack(bucket);
  return bucket;
}

bool SourceRateLimit::allows(const QString& source, qint64 now) {
  const std::lock_guard lock(mutex_);
  return bucketOf(source, now).spent < burst_;
}

void SourceRateLimit::record(const QString& source, qint64 now) {
  const std::lock_guard lock(mutex_);
  ++bucketOf(source, now).spent;
}
