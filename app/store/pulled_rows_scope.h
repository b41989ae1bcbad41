#pragma once

#include <cstdint>

class StoreCore;

// While it lives, the store's writes store rows pulled from the backend: they are the backend's
// already, so none of them is entered in this device's change order (store/local_change_table.h)
// to be sent back, and its merges take each as the backend's last accepted version of its row,
// unless this device holds a change of that row entered after `sentUpTo` (the change order's mark
// of what the running sync has sent; 0 before it sent anything), which is yet to reach the backend.
class PulledRowsScope {
public:
  explicit PulledRowsScope(StoreCore& store, std::int64_t sentUpTo = 0);
  ~PulledRowsScope();
  PulledRowsScope(const PulledRowsScope&) = delete;
  PulledRowsScope& operator=(const PulledRowsScope&) = delete;

private:
  StoreCore& store_;
  bool previous_;
  std::int64_t previousSentUpTo_;
};
