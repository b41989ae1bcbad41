#pragma once

#include <cstdint>
#include <vector>

// A movement's time and its place in the order the movements were assembled in.
struct TimedPlace {
  std::int64_t time = 0;  // microseconds since the epoch
  std::uint32_t place = 0;
};

// Sorts `timed` oldest first, equal times kept in their given order. `runEnds` cuts `timed` into
// runs (one per source list, the last ending at its end) that are usually in time order already,
// records being entered as things happen: a run is sorted only when it is not, and then the
// runs are merged, which costs a few linear passes where a full sort would cost log n of them.
void sortOldestFirst(std::vector<TimedPlace>& timed, const std::vector<std::size_t>& runEnds);
