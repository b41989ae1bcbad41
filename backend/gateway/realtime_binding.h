#pragma once

#include "change_feed.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// One postgres_changes subscription of a channel: event ("*", "INSERT", "UPDATE", "DELETE"),
// schema, table and an optional equality filter "column=eq.value".
struct RealtimeBinding {
  qint64 id = 0;
  QString event;
  QString schema;
  QString table;
  QString filter;  // as given, echoed in the join reply
  QString filterColumn;
  QString filterValue;

  // Parses one element of config.postgres_changes; answers the reason when it is not usable.
  static std::optional<RealtimeBinding> fromConfig(const QJsonObject& config, qint64 id, QString* problem);
  bool matches(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord) const;
  QJsonObject describe() const;
};
