#pragma once

// The devices that hold or held a slot for the owner's accounts, as the backend's "user_devices"
// rows tell them, and the owner's forced release of one. Nothing of it is kept locally.

#include "async/task.h"
#include "base/date_time.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class BackendClient;

// One row of "user_devices".
struct UserDeviceRow {
  QString userId;
  QString deviceId;
  QString deviceName;
  QString platform;
  bool isAdmin = false;
  // The device holds its user's slot.
  bool isPrimary = false;
  // The start of 2020 (local time) when the row has none or an unreadable one.
  DateTime lastSeenAt;
  std::optional<DateTime> releasedAt;

  // Fails (AppError) when a column holds a value of another type than the row's: text or null
  // for the text and time columns, bool or null for the two flags.
  static UserDeviceRow fromMap(const QJsonObject& row);
  static DateTime unknownLastSeen() { return DateTime::local(2020, 1, 1); }
};

class UserDevices {
public:
  // `backend` must outlive this object.
  explicit UserDevices(BackendClient& backend) : backend_(backend) {}

  // The owner's rows, the most recently seen first and rows never seen last; errors reach the
  // caller.
  Task<QList<UserDeviceRow>> pullUserDevicesForOwner(QString ownerUid);

private:
  BackendClient& backend_;
};
