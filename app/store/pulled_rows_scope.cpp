/*
 * Switches the store to pulled-row handling for the scope's lifetime and restores the values it
 * found, so nested scopes unwind in order.
 */
#include "store/pulled_rows_scope.h"

#include "store/store_core.h"

PulledRowsScope::PulledRowsScope(StoreCore& store, std::int64_t sentUpTo)
    : store_(store), previous_(store.storingPulledRows_), previousSentUpTo_(store.pulledSentUpTo_) {
  store_.storingPulledRows_ = true;
  store_.pulledSentUpTo_ = sentUpTo;
}

PulledRowsScope::~PulledRowsScope() {
  store_.storingPulledRows_ = previous_;
  store_.pulledSentUpTo_ = previousSentUpTo_;
}
