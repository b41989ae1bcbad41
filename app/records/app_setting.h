#pragma once

#include "records/record_schema.h"

#include <QString>
#include <cstdint>

// One key/value settings row. Per-user settings are kept under "settings_" + user id + "_" +
// the setting's name (see perUserKey).
struct AppSetting {
  std::int64_t id = kAutoIncrementId;
  QString key;
  QString value;

  // "settings_" + userId + "_" + name; the user id is used exactly as given.
  static QString perUserKey(const QString& userId, const QString& name);

  static const RecordSchema<AppSetting>& schema();
};
