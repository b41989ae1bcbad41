#pragma once

#include <QList>
#include <QString>
#include <optional>

class StoreCore;
struct AppSetting;

// Key/value application settings kept in the local database. Independent of the owner scope:
// a setting survives a change of the bound owner. Keys are compared with case and are not
// checked (an empty key is a key).
class SettingsStore {
public:
  explicit SettingsStore(StoreCore& core);

  // Puts {key, value} by key in one write transaction of its own.
  void saveAppSetting(const QString& key, const QString& value);
  // The value stored under exactly this key, or none.
  std::optional<QString> loadAppSetting(const QString& key);
  // Deletes the row with this key; no row is not an error.
  void removeAppSetting(const QString& key);
  // The same under the key "settings_" + userId + "_" + name (the user id used as given).
  void saveUserSetting(const QString& userId, const QString& name, const QString& value);
  std::optional<QString> loadUserSetting(const QString& userId, const QString& name);

  // Every settings row whose key begins with `prefix` (case-sensitive), in local-id order.
  QList<AppSetting> loadAppSettingsWithPrefix(const QString& prefix);
  // Puts many rows by key in one write transaction.
  void saveAppSettings(QList<AppSetting>& rows);

protected:
  StoreCore& core_;
};
