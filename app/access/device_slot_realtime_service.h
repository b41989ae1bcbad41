#pragma once

// Watches the account's rows of "user_devices" on the realtime channel "device-slot:<user id>"
// and displaces an Active device when its own row loses the slot (primary mark turned off, or
// the row deleted). The composition root builds the one service; sign-in and session restore
// start it, sign-out stops it. UI thread only.

#include "async/task.h"

#include <QObject>
#include <QString>
#include <optional>

class BackendClient;
class DeviceIdentityService;
class DeviceSlotService;
class RealtimeChannel;
struct RealtimeChange;

// Whether a change of "user_devices" takes the slot from the device `deviceId`: its row was
// deleted, or its "is_primary" went from true to not true. A change without the old row's
// primary mark never displaces.
bool changeDisplacesDevice(const RealtimeChange& change, const QString& deviceId);

class DeviceSlotRealtimeService {
public:
  // Every argument must outlive the service.
  DeviceSlotRealtimeService(BackendClient& backend, DeviceIdentityService& device, DeviceSlotService& slotService);
  DeviceSlotRealtimeService(const DeviceSlotRealtimeService&) = delete;
  DeviceSlotRealtimeService& operator=(const DeviceSlotRealtimeService&) = delete;

  // Follows `userId` (trimmed; a blank one does nothing). A second start for the same user keeps
  // the one channel; a start for another user replaces it. Overlapping starts leave the channel
  // of the last one.
  Task<> start(QString userId);
  // Drops the channel; never fails.
  Task<> stop();

  const std::optional<QString>& watchedUserId() const { return userId_; }
  bool isListening() const { return channel_ != nullptr; }

private:
  void onUserDevicesEvent(const RealtimeChange& change);

  BackendClient& backend_;
  DeviceIdentityService& device_;
  DeviceSlotService& slotService_;
  // Keeps the channel's callbacks from outliving the service.
  QObject context_;
  RealtimeChannel* channel_ = nullptr;
  std::optional<QString> userId_;
  std::optional<QString> deviceId_;
  // Raised by every start and stop, so that a start overtaken while it waited opens nothing.
  quint64 generation_ = 0;
};
