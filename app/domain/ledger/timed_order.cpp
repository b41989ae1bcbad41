#include "domain/ledger/timed_order.h"

#include <algorithm>

void sortOldestFirst(std::vector<TimedPlace>& timed, const std::vector<std::size_t>& runEnds) {
  const auto byTime = [](const TimedPlace& a, const TimedPlace& b) { return a.time < b.time; };
  std::vector<std::size_t> runStarts;
  std::size_t start = 0;
  for (const std::size_t end : runEnds) {
    const auto first = timed.begin() + std::ptrdiff_t(start);
    const auto last = timed.begin() + std::ptrdiff_t(end);
    if (!std::is_sorted(first, last, byTime)) std::stable_sort(first, last, byTime);
    runStarts.push_back(start);
    start = end;
  }
  // From the last run back: each run is merged with everything after it, so the short runs at
  // the end are joined together before a long one is merged once. Merging is stable, and a run
  // comes before the runs after it, so equal times keep their given order.
  for (std::size_t k = runStarts.size(); k-- > 1;) {
    const auto first = timed.begin() + std::ptrdiff_t(runStarts[k - 1]);
    std::inplace_merge(first, timed.begin() + std::ptrdiff_t(runStarts[k]), timed.end(), byTime);
  }
}
