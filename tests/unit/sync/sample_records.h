#pragma once

// Records of every synchronised kind for round trips through their backend rows, made from their
// declarations (common/declared_samples.h): a field added to a record is in every sample.

#include "common/declared_samples.h"
#include "records/salary_rules.h"
#include "sync/row_codec.h"
#include "sync/settings_row.h"
#include "sync/table_gateway.h"

#include <QJsonDocument>

// The JSON object written in `text`.
inline QJsonObject jsonObject(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The row without `key`, or with `value` at `key`.
inline QJsonObject without(QJsonObject row, const QString& key) {
  row.remove(key);
  return row;
}
inline QJsonObject with(QJsonObject row, const QString& key, const QJsonValue& value) {
  row.insert(key, value);
  return row;
}

// Distinct instants, one with microseconds.
inline DateTime at(int day, int microsecond = 0) { return DateTime::utc(2024, 3, day, 9, 7, 5, 120, microsecond); }

// What a record's own rules make of some of its fields, so that a sample is a record the
// application could hold (and the backend takes): a salary month names a month of the year, and
// its earned salary follows from its salary and day counts.
template <class Record>
void settleSample(Record&) {}
inline void settleSample(EmployeeSalaryMonth& month) {
  month.month = 11;
  month.calculatedSalary =
      calculateSalary(month.year, month.month, month.monthlySalary, month.totalPresentDays, month.totalHalfDays);
}

// A record of type `Record` (a list element too) in `form`.
template <class Record>
Record sample(SampleForm form = SampleForm::full) {
  Record record = declaredSample<Record>(form);
  settleSample(record);
  return record;
}
