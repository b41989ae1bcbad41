/*
 * Collects a request's parameters as an ordered list of plain key and value texts, and
 * percent-encodes them only in encoded(). Conditions go through filter(), which appends, so
 * several on one column hold together. The other parameters go through set(), which keeps one
 * entry per key and lets the last call win.
 */
#include "remote/postgrest_query.h"

#include <QUrl>

PostgrestQuery& PostgrestQuery::select(const QString& columns) { return set(QStringLiteral("select"), columns); }

PostgrestQuery& PostgrestQuery::eq(const QString& column, const FilterValue& value) {
  return filter(column, "eq", value.text());
}
PostgrestQuery& PostgrestQuery::neq(const QString& column, const FilterValue& value) {
  return filter(column, "neq", value.text());
}
PostgrestQuery& PostgrestQuery::gt(const QString& column, const FilterValue& value) {
  return filter(column, "gt", value.text());
}
// Combines with lt() on the same column to form a range: gte("n", 1) and lt("n", 5) encode as
// n=gte.1&n=lt.5.
PostgrestQuery& PostgrestQuery::gte(const QString& column, const FilterValue& value) {
  return filter(column, "gte", value.text());
}
PostgrestQuery& PostgrestQuery::lt(const QString& column, const FilterValue& value) {
  return filter(column, "lt", value.text());
}
PostgrestQuery& PostgrestQuery::lte(const QString& column, const FilterValue& value) {
  return filter(column, "lte", value.text());
}

// The values "a" and "b,c" give in.(a,"b,c"); an empty list gives in.() and still counts as a
// filter.
PostgrestQuery& PostgrestQuery::in(const QString& column, const QStringList& values) {
  QStringList items;
  items.reserve(values.size());
  for (const QString& value : values) items.append(listItem(value));
  return filter(column, "in", QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// Null needs the "is" operator, since an SQL equality test never matches null.
PostgrestQuery& PostgrestQuery::isNull(const QString& column) { return filter(column, "is", QStringLiteral("null")); }

// A second call replaces the first, so order("a") followed by order("b") sorts by b alone.
PostgrestQuery& PostgrestQuery::order(const QString& column, bool ascending) {
  return set(QStringLiteral("order"), column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc")));
}

PostgrestQuery& PostgrestQuery::limit(int rows) { return set(QStringLiteral("limit"), QString::number(rows)); }

PostgrestQuery& PostgrestQuery::onConflict(const QString& columns) {
  return set(QStringLiteral("on_conflict"), columns);
}

QByteArray PostgrestQuery::encoded() const {
  QByteArray out;
  for (const auto& [key, value] : items_) {
    // Only the separators are written raw; an & inside a value comes out as %26 and cannot start a
    // new parameter.
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

QString PostgrestQuery::listItem(const QString& value) {
  static const QString reserved = QStringLiteral(",.:()\"\\ ");
  // An empty value is quoted too, so that it stays visible in the list as "".
  const bool needsQuotes =
      value.isEmpty() || std::any_of(value.begin(), value.end(), [](QChar c) { return reserved.contains(c); });
  if (!needsQuotes) return value;
  QString quoted = value;
  // Backslashes are doubled first; the other way round, the ones added before quotes would be
  // doubled as well. The text a"b becomes "a\"b" with its outer quotes.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

PostgrestQuery& PostgrestQuery::filter(const QString& column, const char* op, const QString& value) {
  hasFilters_ = true;
  items_.append({column, QLatin1String(op) + QLatin1Char('.') + value});
  return *this;
}

PostgrestQuery& PostgrestQuery::set(const QString& key, const QString& value) {
  for (auto& item : items_) {
    if (item.first == key) {
      item.second = value;
      return *this;
    }
  }
  items_.append({key, value});
  return *this;
}
