#pragma once

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

class SettingsStore;

// This installation's identity as sent with every business mutation and device-slot call.
struct DeviceIdentity {
  QString id;        // "device_" + a UUID, created once per installation
  QString name;      // the computer's name, or "Unknown device"
  QString platform;  // always "windows"
};

// Gives this installation a stable id and name, kept in the app-wide settings
// "business_mutation_device_id" and "business_mutation_device_name" and held in memory after
// the first resolution. Callers arriving together share one resolution, so there is only ever
// one id per installation.
class DeviceIdentityService {
public:
  static constexpr const char* kIdKey = "business_mutation_device_id";
  static constexpr const char* kNameKey = "business_mutation_device_name";

  // Probes the computer's name; may throw (the name then becomes "Unknown device").
  using NameProbe = std::function<QString()>;

  // A service keeping the identity in `settings`, which must outlive it. The application passes
  // the computer's fully qualified DNS name (remote/host_name.h); without a probe the name is the
  // host name alone.
  explicit DeviceIdentityService(SettingsStore& settings, NameProbe nameProbe = {});
  DeviceIdentityService(const DeviceIdentityService&) = delete;
  DeviceIdentityService& operator=(const DeviceIdentityService&) = delete;

  // The identity; the same one for every call after the first successful one. A settings
  // failure propagates and nothing is held, so the next call starts again.
  DeviceIdentity resolve();

private:
  QString resolveId();
  QString resolveName();
  QString probeDeviceName();

  SettingsStore& settings_;
  const NameProbe probe_;
  std::mutex mutex_;
  std::optional<DeviceIdentity> identity_;
};
