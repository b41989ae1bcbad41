#pragma once

// A ranking made from every held sale once and then moved on by each sale the state puts
// (HeldIndex::put), so that a sale saved does not make every line of the shop read again. It is
// made again only after a change that did not go through a put (a load, a synchronisation, a
// reset, a rolled back write), which the sales index tells by its epoch.
//
// `Ranking` offers rebuild(sales) and replace(sales, position, before).

#include "records/sale.h"
#include "state/held_index.h"

#include <cstdint>

template <class Ranking>
class FollowedSales {
public:
  // The ranking of `sales`, made again first when it missed a change.
  template <std::size_t Keys>
  const Ranking& current(HeldIndex<Sale, Keys>& index, const QList<Sale>& sales) {
    if (!made_ || !index.tracks(sales) || index.epoch() != epoch_) {
      index.follow(sales);
      ranking_.rebuild(sales);
      epoch_ = index.epoch();
      made_ = true;
    }
    return ranking_;
  }

  // Lets go of the ranking; the next `current` makes it again.
  void drop() {
    ranking_ = Ranking();
    made_ = false;
  }

  // The index of epoch `epoch` put the sale at `position` of `sales`, in place of `before`.
  void followPut(std::uint64_t epoch, const QList<Sale>& sales, qsizetype position, const Sale* before) {
    if (made_ && epoch_ == epoch) ranking_.replace(sales, position, before);
  }

private:
  Ranking ranking_;
  bool made_ = false;
  // The sales index's epoch the ranking follows.
  std::uint64_t epoch_ = 0;
};
