/*
 * Turns one subscription's config into a binding and tests changes against it. Parsing fills in
 * defaults, refuses what matching could not honour and splits the filter once, so that matching
 * only compares texts; an empty filterColumn means no filter.
 */
#include "realtime_binding.h"

#include <QStringList>

std::optional<RealtimeBinding> RealtimeBinding::fromConfig(const QJsonObject& config, qint64 id, QString* problem) {
  RealtimeBinding b;
  b.id = id;
  b.event = config.value("event").toString("*").toUpper();
  b.schema = config.value("schema").toString("public");
  b.table = config.value("table").toString();
  b.filter = config.value("filter").toString();
  static const QStringList events = {"*", "INSERT", "UPDATE", "DELETE"};
  // The caller must pass a valid problem pointer; it is written without a check.
  if (!events.contains(b.event)) {
    *problem = "unknown event \"" + b.event + "\"";
    return std::nullopt;
  }
  if (b.table.isEmpty()) {
    *problem = "a postgres_changes subscription needs a table";
    return std::nullopt;
  }
  if (!b.filter.isEmpty()) {
    // The first "=eq." splits: "id=eq.5" has it at 2, giving column "id" and value "5" from
    // position 6. Position 0 would mean no column name.
    const qsizetype eq = b.filter.indexOf("=eq.");
    if (eq <= 0) {
      *problem = "unsupported filter \"" + b.filter + "\" (expected column=eq.value)";
      return std::nullopt;
    }
    b.filterColumn = b.filter.left(eq);
    b.filterValue = b.filter.mid(eq + 4);
  }
  return b;
}

namespace {

// The row value as text for an equality filter; null never matches.
std::optional<QString> valueText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isBool()) return QString(v.toBool() ? "true" : "false");
  if (v.isDouble()) {
    const double d = v.toDouble();
    // Whole numbers become plain digits, so 42 matches the filter text "42".
    return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
  }
  return std::nullopt;
}

}  // namespace

bool RealtimeBinding::matches(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord) const {
  if (change.schema != schema || change.table != table) return false;
  if (event != "*" && event != change.type) return false;
  if (filterColumn.isEmpty()) return true;
  // A delete has only the old row.
  const QJsonObject& row = record.isEmpty() ? oldRecord : record;
  // For an update the new row decides, so a row that leaves the filter's value is not matched.
  const auto value = valueText(row.value(filterColumn));
  return value && *value == filterValue;
}

QJsonObject RealtimeBinding::describe() const {
  QJsonObject o{{"id", double(id)}, {"event", event}, {"schema", schema}, {"table", table}};
  if (!filter.isEmpty()) o.insert("filter", filter);
  return o;
}
