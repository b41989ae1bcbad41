#pragma once

// Checks of an editable row's field table (ui/kit/row_fields.h) against the line's own
// declaration: the line's fields are read from its schema, so a field added to the line and not
// to the row's table is found without the test naming it.

#include "common/stored_fields.h"
#include "ui/kit/row_fields.h"

#include <QStringList>

namespace row_field_checks {

using namespace stored_fields;

// The line's declared fields the table neither carries nor names as set elsewhere, and the names
// the table gives that the line does not declare.
template <class Row, class Line>
QStringList undeclaredOrUnknown(const RowFieldTable<Row, Line>& table) {
  const QStringList declared = declaredFieldsOf<Line>();
  QStringList named = table.declaredNames();
  QStringList wrong;
  for (const QString& name : declared)
    if (!named.contains(name)) wrong << QStringLiteral("not in the row's table: ") + name;
  for (const QString& name : named)
    if (!declared.contains(name)) wrong << QStringLiteral("not a field of the line: ") + name;
  if (named.removeDuplicates() > 0) wrong << QStringLiteral("a field named twice in the row's table");
  return wrong;
}

// The carried fields of the table.
template <class Row, class Line>
QStringList carriedFieldsOf(const RowFieldTable<Row, Line>& table) {
  QStringList names;
  for (const auto& field : table.fields) names += field.carries;
  return names;
}

// The carried fields the sample line leaves at their defaults: a round trip of it tests none of
// them.
template <class Row, class Line>
QStringList carriedAtDefault(const RowFieldTable<Row, Line>& table, const Line& sample) {
  const QCborMap fields = storedFieldsOf(sample);
  const QCborMap defaults = storedFieldsOf(Line{});
  QStringList atDefault;
  for (const QString& name : carriedFieldsOf(table))
    if (shown(fields.value(name)) == shown(defaults.value(name))) atDefault << name;
  return atDefault;
}

// The compared fields whose change the table's same check does not see: the sample line against
// itself with that field at its default.
template <class Row, class Line>
QStringList changesNotSeen(const RowFieldTable<Row, Line>& table, const Line& sample) {
  QStringList unseen;
  for (const auto& field : table.fields)
    if (field.same && table.same(sample, withDefaultsFor(sample, field.carries))) unseen += field.carries;
  return unseen;
}

}  // namespace row_field_checks
