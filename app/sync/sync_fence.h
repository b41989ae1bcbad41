#pragma once

#include <cstdint>

// Lets a reset of local data stop a running sync from storing anything more. A sync takes the
// generation when it starts and checks it before each local write; a reset raises it before it
// wipes, so a sync that started earlier can no longer bring wiped rows back.
//
// One fence is shared by the sync service and the reset; both run on the UI thread.
class SyncFence {
public:
  std::uint64_t generation() const { return generation_; }
  bool isCurrent(std::uint64_t taken) const { return taken == generation_; }
  void raise() { ++generation_; }

private:
  std::uint64_t generation_ = 0;
};
