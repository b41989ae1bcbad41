#include "store/device_identity_service.h"

#include "base/ids.h"
#include "store/local_storage_service.h"

#include <QHostInfo>

DeviceIdentityService& DeviceIdentityService::instance() {
  static DeviceIdentityService service;
  return service;
}

DeviceIdentity DeviceIdentityService::resolve() {
  const std::lock_guard lock(mutex_);
  if (identity_) return *identity_;
  const QString id = resolveId();
  const QString name = resolveName();
  identity_ = DeviceIdentity{id, name, QStringLiteral("windows")};
  return *identity_;
}

QString DeviceIdentityService::resolveId() {
  auto& store = LocalStorageService::instance();
  const QString key = QString::fromLatin1(kIdKey);
  const auto stored = store.loadAppSetting(key);
  if (stored && !stored->trimmed().isEmpty()) return *stored;
  const QString id = QStringLiteral("device_") + newId();
  store.saveAppSetting(key, id);
  return id;
}

QString DeviceIdentityService::resolveName() {
  auto& store = LocalStorageService::instance();
  const QString key = QString::fromLatin1(kNameKey);
  const auto stored = store.loadAppSetting(key);
  if (stored && !stored->trimmed().isEmpty()) return *stored;
  const QString name = probeDeviceName();
  store.saveAppSetting(key, name);
  return name;
}

// The computer's fully qualified DNS name ("" when the system gives none); "Unknown device"
// when asking fails.
QString DeviceIdentityService::probeDeviceName() {
  try {
    if (probe_) return probe_();
    const QString host = QHostInfo::localHostName();
    const QString domain = QHostInfo::localDomainName();
    if (host.isEmpty()) return QStringLiteral("");
    return domain.isEmpty() ? host : host + QLatin1Char('.') + domain;
  } catch (...) {
    return QStringLiteral("Unknown device");
  }
}

void DeviceIdentityService::resetForTests() {
  const std::lock_guard lock(mutex_);
  identity_.reset();
  probe_ = nullptr;
}

void DeviceIdentityService::setNameProbeForTests(std::function<QString()> probe) {
  const std::lock_guard lock(mutex_);
  probe_ = std::move(probe);
}
