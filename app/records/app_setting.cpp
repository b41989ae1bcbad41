/*
 * Builds the storage key of a per-user setting, so user "u1" and name "theme" give
 * "settings_u1_theme", and describes the settings row to the record store.
 */
#include "records/app_setting.h"

QString AppSetting::perUserKey(const QString& userId, const QString& name) {
  return QStringLiteral("settings_") + userId + QLatin1Char('_') + name;
}

const RecordSchema<AppSetting>& AppSetting::schema() {
  static const auto s = RecordSchema<AppSetting>("AppSetting", CollectionKind::local)
                            .id(&AppSetting::id)
                            .key("key", &AppSetting::key)
                            .field("value", &AppSetting::value);
  return s;
}
