#include "store/pulled_rows_scope.h"

#include "store/store_core.h"

PulledRowsScope::PulledRowsScope(StoreCore& store) : store_(store), previous_(store.storingPulledRows_) {
  store_.storingPulledRows_ = true;
}

PulledRowsScope::~PulledRowsScope() { store_.storingPulledRows_ = previous_; }
