/*
 * Asks the operating system for this computer's name and strips whitespace from both ends.
 */
#include "platform/device_info.h"

#ifdef _WIN32
#include "platform/windows_platform.h"
#else
#include <QSysInfo>
#endif

QString DeviceInfo::computerName() {
#ifdef _WIN32
  return QString::fromStdString(windowsComputerName()).trimmed();
#else
  return QSysInfo::machineHostName().trimmed();
#endif
}
