#pragma once

#include "async/task.h"

#include <QString>

// What signing in, restoring and signing out start or stop in the services around the session:
// the owner's onboarding, the two realtime listeners, the device slot and the business state's
// guest authorisation. The composition root connects the real services; every member does
// nothing by default, so a session works before those services are wired in.
class SessionPeers {
public:
  virtual ~SessionPeers() = default;

  // Makes sure the owner's default roles and admin user exist locally; never fails.
  virtual Task<> onboardUser(QString /*email*/, QString /*userId*/) { co_return; }
  virtual void startPermissionRealtime(const QString& /*ownerUid*/) {}
  virtual Task<> stopPermissionRealtime() { co_return; }
  // Claims this device's slot in the background; reports through the slot state.
  virtual void claimDeviceSlot(const QString& /*ownerUid*/, const QString& /*userId*/) {}
  virtual void startDeviceSlotRealtime(const QString& /*userId*/) {}
  virtual Task<> stopDeviceSlotRealtime() { co_return; }
  virtual Task<> releaseDeviceSlot() { co_return; }
  virtual void clearOfflineAuthorization() {}
};
