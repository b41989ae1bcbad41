#pragma once

// Confirms this device's slot with the backend after a completed sync. The composition root
// connects it to the device slot service; it is started, never waited for.
class SlotHeartbeat {
public:
  virtual ~SlotHeartbeat() = default;
  virtual void startHeartbeat() = 0;
};
