/*
 * Runs store commits that may nest; all copies of a context share one State, whose depth and undo
 * list let a failed commit take back just its own memory changes.
 */
#include "sync/write_context.h"

#include "store/store_core.h"

void WriteContext::runCommit(const std::function<void()>& writes) const {
  State& state = *state_;
  const bool outermost = !state.rowStored;
  // Entries below the mark belong to enclosing commits: with 2 on entry and 5 at the failure, the
  // newest 3 run and 2 stay.
  const std::size_t undoMark = state.undo.size();
  ++state.commitDepth;
  try {
    auto all = [&] {
      if (outermost && state.storeRowWithin) state.storeRowWithin();
      state.rowStored = true;
      writes();
    };
    if (state.mayUseReserve) state.store->transactionUsingReserve(all);
    else state.store->transaction(all);
  } catch (...) {
    // The transaction (or this savepoint) was rolled back, the command's row with it; memory
    // changed inside it goes back too.
    --state.commitDepth;
    if (outermost) state.rowStored = false;
    while (state.undo.size() > undoMark) {
      const std::function<void()> undo = std::move(state.undo.back());
      state.undo.pop_back();
      undo();
    }
    throw;
  }
  --state.commitDepth;
  if (state.commitDepth == 0) state.undo.clear();
}

void WriteContext::undoOnFailure(std::function<void()> undo) const {
  if (state_->commitDepth > 0) state_->undo.push_back(std::move(undo));
}
