#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A run of consecutive places: where it ends (the next run starts there) and whether its times
// never decrease, as its gatherer saw while gathering it.
struct PlaceRun {
  std::size_t end = 0;
  bool inOrder = true;
};

// Places 0..n-1 cut into `placeRuns` (one per source list, the last ending at n), walked oldest
// first by `timeOf(place)` (microseconds), equal times in place order.
//
// Records are entered as things happen, so a run is nearly always in time order already: such a
// run is read as it lies, and only a run that is not gets a sorted copy of its places. The runs
// are then merged as they are walked, with no merged list made and no buffer: from the oldest
// run head, everything up to the next oldest head is taken in one go, so the long run of sales
// passes in long stretches.
template <class TimeOf, class Visit>
void visitOldestFirst(const std::vector<PlaceRun>& placeRuns, TimeOf timeOf, Visit visit) {
  struct Run {
    std::size_t next = 0;
    std::size_t end = 0;
    std::vector<std::uint32_t> sorted{};  // the run's places in time order; empty when they are already
    std::size_t placeAt(std::size_t k) const { return sorted.empty() ? k : sorted[k - (end - sorted.size())]; }
  };
  std::vector<Run> runs;
  std::size_t start = 0;
  for (const PlaceRun& placeRun : placeRuns) {
    const std::size_t end = placeRun.end;
    Run run{.next = start, .end = end};
    if (!placeRun.inOrder) {
      run.sorted.resize(end - start);
      for (std::size_t k = start; k < end; ++k) run.sorted[k - start] = std::uint32_t(k);
      std::stable_sort(run.sorted.begin(), run.sorted.end(),
                       [&timeOf](std::uint32_t a, std::uint32_t b) { return timeOf(a) < timeOf(b); });
    }
    if (start < end) runs.push_back(std::move(run));
    start = end;
  }
  while (!runs.empty()) {
    // The run with the oldest head (the first such run on equal times), and the oldest head of the
    // other runs (the first such run on equal times), found in one look at the heads: a run that
    // loses the oldest place to a later one has the oldest head of those before.
    std::size_t first = 0;
    std::int64_t firstTime = timeOf(runs[0].placeAt(runs[0].next));
    bool others = false;
    std::int64_t limit = 0;
    std::size_t limitRun = 0;
    for (std::size_t r = 1; r < runs.size(); ++r) {
      const std::int64_t time = timeOf(runs[r].placeAt(runs[r].next));
      if (time < firstTime) {
        limit = firstTime;
        limitRun = first;
        first = r;
        firstTime = time;
        others = true;
      } else if (!others || time < limit) {
        limit = time;
        limitRun = r;
        others = true;
      }
    }
    Run& run = runs[first];
    // A time equal to that head goes first when this run comes before that one.
    const bool takeEqual = first < limitRun;
    do {
      const std::size_t place = run.placeAt(run.next);
      const std::int64_t time = timeOf(place);
      if (others && (time > limit || (time == limit && !takeEqual))) break;
      visit(std::uint32_t(place), time);
    } while (++run.next < run.end);
    if (run.next == run.end) runs.erase(runs.begin() + std::ptrdiff_t(first));
  }
}
