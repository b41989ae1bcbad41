/*
 * Turns realtime changes of the account's "user_devices" rows into a displacement of this device.
 * start() opens one channel filtered to the user; a change arriving there goes through
 * changeDisplacesDevice(), and a match calls markDisplaced() on the slot service, which decides
 * whether the state moves. start() and stop() share generation_, so the last call wins.
 */
#include "access/device_slot_realtime_service.h"

#include "access/device_slot_service.h"
#include "access/channel_removal.h"
#include "remote/backend_client.h"
#include "store/device_identity_service.h"

#include <QDebug>

bool changeDisplacesDevice(const RealtimeChange& change, const QString& deviceId) {
  // Without this check a row whose "device_id" is missing would match, since toString() reads it
  // as an empty text too.
  if (deviceId.isEmpty()) return false;
  QJsonValue rowDevice = change.newRecord.value(QStringLiteral("device_id"));
  if (rowDevice.isUndefined() || rowDevice.isNull()) rowDevice = change.oldRecord.value(QStringLiteral("device_id"));
  if (rowDevice.toString() != deviceId) return false;
  if (change.eventType == QStringLiteral("DELETE")) return true;
  return change.oldRecord.value(QStringLiteral("is_primary")) == QJsonValue(true) &&
         change.newRecord.value(QStringLiteral("is_primary")) != QJsonValue(true);
}

DeviceSlotRealtimeService::DeviceSlotRealtimeService(BackendClient& backend, DeviceIdentityService& device,
                                                     DeviceSlotService& slotService)
    : backend_(backend), device_(device), slotService_(slotService) {}

Task<> DeviceSlotRealtimeService::start(QString userId) {
  const QString user = userId.trimmed();
  if (user.isEmpty()) co_return;
  if (userId_ == user) co_return;  // listening, or a start for this user is under way
  const quint64 generation = ++generation_;
  // Set before the wait, so that a second start for the same user returns above instead of opening
  // another channel.
  userId_ = user;
  co_await removeHeldChannel(backend_, channel_);
  // If a start with generation 1 waits while another raises the number to 2, the first one leaves
  // here.
  if (generation != generation_) co_return;
  deviceId_ = device_.resolve().id;
  channel_ = backend_.channel(QStringLiteral("device-slot:") + user);
  channel_
      ->onPostgresChanges(QStringLiteral("*"), QStringLiteral("public"), QStringLiteral("user_devices"),
                          QStringLiteral("user_id=eq.") + user, &context_,
                          [this](const RealtimeChange& change) { onUserDevicesEvent(change); })
      .subscribe();
}

Task<> DeviceSlotRealtimeService::stop() {
  ++generation_;
  userId_.reset();
  deviceId_.reset();
  co_await removeHeldChannel(backend_, channel_);
}

void DeviceSlotRealtimeService::onUserDevicesEvent(const RealtimeChange& change) {
  if (deviceId_ && changeDisplacesDevice(change, *deviceId_)) slotService_.markDisplaced();
}
