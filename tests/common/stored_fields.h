#pragma once

// A record's declared fields as its store keeps them, read from its declaration: a test that
// compares records field by field through them covers a field added to the record without naming
// it.

#include "records/audited_record.h"
#include "store/stored_body_codec.h"

#include <QCborMap>
#include <QCborValue>
#include <QStringList>
#include <string>

namespace stored_fields {

// Gives the record a creator and a last editor, as a line another user wrote carries them: fields
// no business rule reads, which a copy made field by field forgets.
inline void writtenByAnother(AuditedRecord& record) {
  record.createdByUserId = QStringLiteral("u-created");
  record.createdByDeviceId = QStringLiteral("d-created");
  record.createdByDeviceName = QStringLiteral("Counter");
  record.updatedByUserId = QStringLiteral("u-updated");
  record.updatedByDeviceId = QStringLiteral("d-updated");
}

// The record's declared fields that are read back (computed values left out).
template <class R>
QStringList declaredFieldsOf() {
  QStringList names;
  for (const auto& field : R::schema().fields())
    if (field->readable) names << field->name;
  return names;
}

// Every declared field of the record as stored, by name.
template <class R>
QCborMap storedFieldsOf(const R& record) {
  QCborMap fields = QCborValue::fromCbor(encodeStored(R::schema(), record)).toMap();
  for (const auto& field : R::schema().fields())
    if (!field->readable) fields.remove(field->name);
  return fields;
}

// Stored fields as readable text, for comparing and for the failure message.
inline std::string shown(const QCborMap& fields) { return QCborValue(fields).toDiagnosticNotation().toStdString(); }
inline std::string shown(const QCborValue& value) { return value.toDiagnosticNotation().toStdString(); }

// The record's stored fields as text, the named ones left out.
template <class R>
std::string shownApartFrom(const R& record, const QStringList& names) {
  QCborMap fields = storedFieldsOf(record);
  for (const QString& name : names) fields.remove(name);
  return shown(fields);
}

// The record with the named fields at their read defaults, every other field as it was.
template <class R>
R withDefaultsFor(const R& record, const QStringList& names) {
  QCborMap fields = storedFieldsOf(record);
  for (const QString& name : names) fields.remove(name);
  return decodeStored(R::schema(), QCborValue(fields));
}

}  // namespace stored_fields
