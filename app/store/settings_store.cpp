/*
 * Keeps text settings as key and value rows. Per-user settings are ordinary rows whose key comes
 * from AppSetting::perUserKey, so both kinds share one key space and one set of load and save
 * calls.
 */
#include "store/settings_store.h"

#include "records/app_setting.h"
#include "store/store_core.h"

SettingsStore::SettingsStore(StoreCore& core) : core_(core) {}

void SettingsStore::saveAppSetting(const QString& key, const QString& value) {
  AppSetting row;
  row.key = key;
  row.value = value;
  core_.putByKey(row);
}

std::optional<QString> SettingsStore::loadAppSetting(const QString& key) {
  const auto row = core_.getByKey<AppSetting>(key);
  // No value means no row is stored; a setting saved as empty text still comes back as a value.
  if (!row) return std::nullopt;
  return row->value;
}

void SettingsStore::removeAppSetting(const QString& key) { core_.deleteByKey<AppSetting>(key); }

void SettingsStore::saveUserSetting(const QString& userId, const QString& name, const QString& value) {
  saveAppSetting(AppSetting::perUserKey(userId, name), value);
}

std::optional<QString> SettingsStore::loadUserSetting(const QString& userId, const QString& name) {
  return loadAppSetting(AppSetting::perUserKey(userId, name));
}

QList<AppSetting> SettingsStore::loadAppSettingsWithPrefix(const QString& prefix) {
  return core_.findAll<AppSetting>({Filter::prefix(QStringLiteral("key"), prefix)});
}

void SettingsStore::saveAppSettings(QList<AppSetting>& rows) { core_.putAllByKey(rows); }
