/*
 * Reads the owner's device rows from the backend and turns them into checked, ordered records.
 * Each JSON row passes through fromMap(), which accepts null or missing columns but throws on a
 * wrong type, so one bad row fails the whole pull. The rows are then sorted again locally, because
 * a defaulted last-seen time cannot be told from a real one.
 */
#include "access/user_devices.h"

#include "base/errors.h"
#include "remote/backend_client.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// A missing column and a null both read as empty text, while a number such as 5 throws with the
// column's name in the message.
QString deviceText(const QJsonObject& row, const QString& column) {
  const QJsonValue value = row.value(column);
  if (value.isNull() || value.isUndefined()) return QString();
  if (!value.isString()) throw AppError(QStringLiteral("user_devices.") + column + QStringLiteral(" is not text"));
  return value.toString();
}

bool deviceFlag(const QJsonObject& row, const QString& column) {
  const QJsonValue value = row.value(column);
  if (value.isNull() || value.isUndefined()) return false;
  if (!value.isBool()) throw AppError(QStringLiteral("user_devices.") + column + QStringLiteral(" is not a bool"));
  return value.toBool();
}

}  // namespace

UserDeviceRow UserDeviceRow::fromMap(const QJsonObject& row) {
  // Checked though not kept: a row of the wrong shape fails as a whole.
  deviceText(row, QStringLiteral("owner_uid"));
  deviceText(row, QStringLiteral("claimed_at"));
  UserDeviceRow device;
  device.userId = deviceText(row, QStringLiteral("user_id"));
  device.deviceId = deviceText(row, QStringLiteral("device_id"));
  device.deviceName = deviceText(row, QStringLiteral("device_name"));
  device.platform = deviceText(row, QStringLiteral("platform"));
  device.isAdmin = deviceFlag(row, QStringLiteral("is_admin"));
  device.isPrimary = deviceFlag(row, QStringLiteral("is_primary"));
  device.lastSeenAt =
      DateTime::tryParse(deviceText(row, QStringLiteral("last_seen_at"))).value_or(unknownLastSeen()).toLocal();
  if (const auto released = DateTime::tryParse(deviceText(row, QStringLiteral("released_at"))))
    device.releasedAt = released->toLocal();
  return device;
}

Task<QList<UserDeviceRow>> UserDevices::pullUserDevicesForOwner(QString ownerUid) {
  const QJsonArray rows = co_await backend_.from(QStringLiteral("user_devices"))
                              .eq(QStringLiteral("owner_uid"), ownerUid)
                              .order(QStringLiteral("last_seen_at"), false)
                              .select();
  // Keeps whether the row had a last-seen text, which is lost once fromMap() has put the 2020
  // default in its place.
  struct Read {
    UserDeviceRow row;
    bool seen;
  };
  QList<Read> read;
  for (const QJsonValue& value : rows) {
    const QJsonObject object = value.toObject();
    const QJsonValue seen = object.value(QStringLiteral("last_seen_at"));
    read.append({UserDeviceRow::fromMap(object), seen.isString()});
  }
  // Rows never seen go last whatever order the backend keeps for nulls.
  std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
    // Rows with a time come before rows without: null, March, May becomes May, March, null. Two
    // rows without one compare as equal and keep the backend's order.
    if (a.seen != b.seen) return a.seen;
    return a.seen && a.row.lastSeenAt > b.row.lastSeenAt;
  });
  QList<UserDeviceRow> devices;
  for (Read& r : read) devices.append(std::move(r.row));
  co_return devices;
}
