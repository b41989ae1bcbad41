#pragma once

// A stable sort of a list made of two runs that each stand in order as a rule (a page's sales and
// its payments, each kept newest first): the two runs are merged, which gives what the stable
// sort of the whole gives (equal elements of the first run before those of the second) without
// sorting thousands; a run out of order sorts the whole.

#include <algorithm>

template <class Iterator, class Less>
void stableSortTwoRuns(Iterator first, Iterator second, Iterator last, Less less) {
  if (std::is_sorted(first, second, less) && std::is_sorted(second, last, less))
    std::inplace_merge(first, second, last, less);
  else
    std::stable_sort(first, last, less);
}
