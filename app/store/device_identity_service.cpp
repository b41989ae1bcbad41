/*
 * Takes the id and the name from the settings, creates and saves whichever is missing or blank,
 * then holds both in memory. The first resolution runs wholly under the mutex, so callers arriving
 * together cannot each create an id.
 */
#include "store/device_identity_service.h"

#include "base/ids.h"
#include "store/settings_store.h"

#include <QSysInfo>

DeviceIdentityService::DeviceIdentityService(SettingsStore& settings, NameProbe nameProbe)
    : settings_(settings), probe_(std::move(nameProbe)) {}

DeviceIdentity DeviceIdentityService::resolve() {
  const std::lock_guard lock(mutex_);
  if (identity_) return *identity_;
  const QString id = resolveId();
  const QString name = resolveName();
  // Set only once both parts are resolved; if the name fails, an id already saved is found again
  // by the next call.
  identity_ = DeviceIdentity{id, name, QStringLiteral("windows")};
  return *identity_;
}

QString DeviceIdentityService::resolveId() {
  const QString key = QString::fromLatin1(kIdKey);
  const auto stored = settings_.loadAppSetting(key);
  if (stored && !stored->trimmed().isEmpty()) return *stored;
  const QString id = QStringLiteral("device_") + newId();
  settings_.saveAppSetting(key, id);
  return id;
}

QString DeviceIdentityService::resolveName() {
  const QString key = QString::fromLatin1(kNameKey);
  const auto stored = settings_.loadAppSetting(key);
  if (stored && !stored->trimmed().isEmpty()) return *stored;
  const QString name = probeDeviceName();
  // A fallback name is saved too, so "Unknown device" stays on later starts, while an empty name
  // counts as blank and is asked for again.
  settings_.saveAppSetting(key, name);
  return name;
}

// The probe's name, else the host name ("" when the system gives none); "Unknown device" when
// asking fails.
QString DeviceIdentityService::probeDeviceName() {
  try {
    if (probe_) return probe_();
    return QSysInfo::machineHostName();
  } catch (...) {
    return QStringLiteral("Unknown device");
  }
}
