/*
 * Limits failures over a sliding window, keeping the times of recent ones per account, per source
 * and per pair of both. Callers ask first and record a failure afterwards; one mutex guards the
 * three tables in both calls.
 */
#include "guess_limiter.h"

namespace {

// Beyond this many tracked keys, keys whose failures all left the window are forgotten.
constexpr qsizetype kPruneAbove = 10000;

}  // namespace

// Expired times leave from the front, which relies on failures being recorded in time order. The
// caller holds the mutex.
int GuessLimiter::count(QHash<QString, Window>& table, const QString& key, qint64 now) {
  auto it = table.find(key);
  if (it == table.end()) return 0;
  while (!it->empty() && it->front() <= now - kWindowSeconds) it->pop_front();
  if (it->empty()) {
    table.erase(it);
    return 0;
  }
  return int(it->size());
}

void GuessLimiter::prune(QHash<QString, Window>& table, qint64 now) {
  if (table.size() <= kPruneAbove) return;
  for (auto it = table.begin(); it != table.end();) {
    // The last entry is the newest, so once it has expired the whole window has.
    if (it->empty() || it->back() <= now - kWindowSeconds) it = table.erase(it);
    else ++it;
  }
}

bool GuessLimiter::allows(const QString& account, const QString& source, qint64 now) {
  const std::lock_guard lock(mutex_);
  if (count(bySource_, source, now) >= kFailuresPerSource) return false;
  // An account at its limit still admits a source with no recent failure against it, so failures
  // from elsewhere do not shut that source out.
  return count(byAccount_, account, now) < kFailuresPerAccount ||
         count(byAccountAndSource_, pairKey(account, source), now) == 0;
}

void GuessLimiter::recordFailure(const QString& account, const QString& source, qint64 now) {
  const std::lock_guard lock(mutex_);
  prune(byAccount_, now);
  prune(bySource_, now);
  prune(byAccountAndSource_, now);
  byAccount_[account].push_back(now);
  bySource_[source].push_back(now);
  byAccountAndSource_[pairKey(account, source)].push_back(now);
}
