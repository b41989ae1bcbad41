#pragma once

class StoreCore;

// While it lives, the store's writes store rows pulled from the backend: they are the backend's
// already, so none of them is entered in this device's change order (store/local_change_table.h)
// to be sent back.
class PulledRowsScope {
public:
  explicit PulledRowsScope(StoreCore& store);
  ~PulledRowsScope();
  PulledRowsScope(const PulledRowsScope&) = delete;
  PulledRowsScope& operator=(const PulledRowsScope&) = delete;

private:
  StoreCore& store_;
  bool previous_;
};
