#pragma once

#include <QString>
#include <optional>

// What the mutation engine reads of the session. The composition root answers it from the
// signed-in session and the device slot; tests answer it themselves.
class MutationSession {
public:
  virtual ~MutationSession() = default;

  // The owner uid that scopes data and synchronisation; none when nobody is signed in.
  virtual std::optional<QString> syncOwnerUid() const = 0;
  // The staff user id of a staff session; none for an owner.
  virtual std::optional<QString> staffUserId() const = 0;
  // The signed-in account's user id; none when nobody is signed in.
  virtual std::optional<QString> signedInUserId() const = 0;
  // "DeviceSlotTaken" or "DeviceSlotDisplaced" while another device holds this account's
  // device slot (business writes are refused then); none while this device may write.
  virtual std::optional<QString> revokedDeviceSlot() const = 0;
};

// Starts a synchronisation of an owner without waiting for it; the synchronisation reports its
// own failures.
class SyncRequests {
public:
  virtual ~SyncRequests() = default;
  virtual void requestSync(const QString& ownerUid) = 0;
};
