#pragma once

#include <QString>

// What the operating system says about this computer.
class DeviceInfo {
public:
  // The computer's name: its fully qualified DNS name where the system gives one (Windows),
  // else the host name. Empty when the system cannot tell.
  static QString computerName();
};
