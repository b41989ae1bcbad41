#include "sync/write_context.h"

#include "store/store_core.h"

void WriteContext::runCommit(const std::function<void()>& writes) const {
  State& state = *state_;
  const bool outermost = !state.rowStored;
  try {
    auto all = [&] {
      if (outermost && state.storeRowWithin) state.storeRowWithin();
      state.rowStored = true;
      writes();
    };
    if (state.mayUseReserve) state.store->transactionUsingReserve(all);
    else state.store->transaction(all);
  } catch (...) {
    // The transaction was rolled back, the command's row with it.
    if (outermost) state.rowStored = false;
    throw;
  }
}
