#pragma once

// What the devices page says about a device row, decided without widgets.

#include "access/user_devices.h"

#include <QString>
#include <QStringList>

namespace DevicesPageRules {

// "59s ago", "1m ago", "23h ago", "1d ago", in whole units cut towards zero; a time in the future
// gives negative seconds.
QString relative(const DateTime& time, const DateTime& now);
// The icon's name for a platform: a phone, a computer, a globe or other devices.
QString iconFor(const QString& platform);
// The slot holder's badge ("ADMIN" or "ACTIVE"); empty for a row that holds no slot.
QString badge(const UserDeviceRow& row);
// The lines under the device's name.
QStringList lines(const UserDeviceRow& row, const DateTime& now);
// `"Till 2"` as the dialog and the snack bar quote it.
QString quoted(const QString& deviceName);

}  // namespace DevicesPageRules
