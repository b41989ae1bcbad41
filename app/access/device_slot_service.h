#pragma once

// Holds this device's slot state and talks to the backend about it: the claim when a session
// begins, the reclaim the banner offers, the heartbeat after every successful sync and the
// release at sign-out. The composition root builds the one service. UI thread only.
//
// A first claim that cannot reach the backend counts as Active, so a device without network
// keeps full access. A reclaim from Taken or Displaced that cannot reach the backend keeps the
// device read-only: only the backend gives the slot back.

#include "access/device_slot_state.h"
#include "async/task.h"
#include "base/value_notifier.h"

#include <QString>
#include <optional>

class AuthService;
class BackendClient;
class DeviceIdentityService;

class DeviceSlotService {
public:
  // Every argument must outlive the service.
  DeviceSlotService(BackendClient& backend, DeviceIdentityService& device, const AuthService& auth);
  DeviceSlotService(const DeviceSlotService&) = delete;
  DeviceSlotService& operator=(const DeviceSlotService&) = delete;

  // Listeners run synchronously whenever another state is published.
  ValueNotifier<DeviceSlotState>& slotState() { return slotState_; }
  const DeviceSlotState& state() const { return slotState_.value(); }
  const std::optional<QString>& userId() const { return userId_; }
  const std::optional<QString>& ownerUid() const { return ownerUid_; }

  // Claims the slot of `userId` (the owner's uid, or the staff session's token user id) for this
  // device. Fails only when the device identity cannot be resolved.
  Task<DeviceSlotClaimResult> claimOnLogin(QString ownerUid, QString userId);
  // Repeats the last claim; without one, answers the current state and asks nothing.
  Task<DeviceSlotClaimResult> reclaim();
  // Confirms the slot while Active; a "slot_revoked" answer displaces. Never fails.
  Task<> heartbeat();
  // Frees this device's slot; true when the backend took the release. Idle afterwards in
  // every case but a release without a claimed user, which asks nothing and answers false.
  Task<bool> releaseOnSignOut();

  // This device lost the slot (its row, seen through realtime, or the backend's answer to its
  // heartbeat): displaces an Active device only, since a device that let its slot go or found it
  // taken has nothing to lose.
  void markDisplaced();

private:
  Task<DeviceSlotClaimResult> askForSlot(QString ownerUid, QString userId);
  DeviceSlotClaimResult setAndReturn(const DeviceSlotClaimResult& result);
  QJsonValue qrTokenValue() const;

  BackendClient& backend_;
  DeviceIdentityService& device_;
  const AuthService& auth_;
  ValueNotifier<DeviceSlotState> slotState_{DeviceSlotIdle{}};
  std::optional<QString> userId_;
  std::optional<QString> ownerUid_;
  // Raised by every claim and release. An answer that arrives after either began belongs to a
  // session that is over (a heartbeat answered after sign-out, a claim overtaken by the next
  // one) and changes nothing.
  quint64 sessionTurn_ = 0;
};
