#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One value of a filter, written in PostgREST's text form. Built from text, a flag or a number so
// that a string literal never turns into a flag by accident.
class FilterValue {
public:
  FilterValue(const QString& text) : text_(text) {}
  FilterValue(const char* text) : text_(QString::fromUtf8(text)) {}
  FilterValue(bool flag) : text_(flag ? QStringLiteral("true") : QStringLiteral("false")) {}
  FilterValue(int number) : text_(QString::number(number)) {}
  FilterValue(qint64 number) : text_(QString::number(number)) {}
  FilterValue(double number) : text_(QString::number(number, 'g', 17)) {}

  const QString& text() const { return text_; }

private:
  QString text_;
};

// The query string of one table request: selected columns, filters, ordering and a row limit,
// each value percent-encoded so that no value can add or change a parameter.
class PostgrestQuery {
public:
  PostgrestQuery& select(const QString& columns = QStringLiteral("*"));
  PostgrestQuery& eq(const QString& column, const FilterValue& value);
  PostgrestQuery& neq(const QString& column, const FilterValue& value);
  PostgrestQuery& gt(const QString& column, const FilterValue& value);
  PostgrestQuery& gte(const QString& column, const FilterValue& value);
  PostgrestQuery& lt(const QString& column, const FilterValue& value);
  PostgrestQuery& lte(const QString& column, const FilterValue& value);
  PostgrestQuery& in(const QString& column, const QStringList& values);
  PostgrestQuery& isNull(const QString& column);
  PostgrestQuery& order(const QString& column, bool ascending = true);
  PostgrestQuery& limit(int rows);
  // Conflict target of an upsert: one column or a comma-separated list.
  PostgrestQuery& onConflict(const QString& columns);

  bool hasFilters() const { return hasFilters_; }
  // "select=%2A&owner_uid=eq.abc": every key and value percent-encoded.
  QByteArray encoded() const;

  // A value inside an in.(…) list: quoted when it holds a character with a meaning there.
  static QString listItem(const QString& value);

private:
  PostgrestQuery& filter(const QString& column, const char* op, const QString& value);
  PostgrestQuery& set(const QString& key, const QString& value);

  QList<QPair<QString, QString>> items_;
  bool hasFilters_ = false;
};
