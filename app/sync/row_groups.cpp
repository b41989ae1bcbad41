/*
 * Moves the audit, review, date and soft-delete groups between records and JSON rows. Writers
 * insert into a row the caller already holds, so one row can collect several groups; readers fetch
 * through RowReader, which throws RowDecodeError on a value of the wrong JSON type. A key name
 * stands in a writer and again in its reader, and the two must change together, or a written value
 * reads back as missing.
 */
#include "sync/row_groups.h"

// The decodeTime branch reads the clock at the call, so two missing dates of one row may differ
// slightly and a second decode gives other values. The business branch does not depend on when it
// runs.
DateTime defaultInstant(RowDates dates) {
  return dates == RowDates::business ? businessDefaultInstant() : DateTime::now();
}

void writeAuditKeys(QJsonObject& row, const AuditedRecord& record) {
  row.insert(QStringLiteral("created_by_user_id"), optionalTextValue(record.createdByUserId));
  row.insert(QStringLiteral("created_by_device_id"), optionalTextValue(record.createdByDeviceId));
  row.insert(QStringLiteral("created_by_device_name"), optionalTextValue(record.createdByDeviceName));
  row.insert(QStringLiteral("updated_by_user_id"), optionalTextValue(record.updatedByUserId));
  row.insert(QStringLiteral("updated_by_device_id"), optionalTextValue(record.updatedByDeviceId));
}

// Assigns all five fields, so a missing or null key clears what the record held before.
void readAuditKeys(const RowReader& row, AuditedRecord& record) {
  record.createdByUserId = row.optionalText(QStringLiteral("created_by_user_id"));
  record.createdByDeviceId = row.optionalText(QStringLiteral("created_by_device_id"));
  record.createdByDeviceName = row.optionalText(QStringLiteral("created_by_device_name"));
  record.updatedByUserId = row.optionalText(QStringLiteral("updated_by_user_id"));
  record.updatedByDeviceId = row.optionalText(QStringLiteral("updated_by_device_id"));
}

QJsonObject reviewKeys(const ReviewableRecord& record) {
  QJsonObject row;
  writeReviewKeys(row, record);
  return row;
}

void writeReviewKeys(QJsonObject& row, const ReviewableRecord& record) {
  row.insert(QStringLiteral("review_status"), record.reviewStatus);
  row.insert(QStringLiteral("pending_by_user_id"), optionalTextValue(record.pendingByUserId));
  row.insert(QStringLiteral("pending_by_device_name"), optionalTextValue(record.pendingByDeviceName));
  row.insert(QStringLiteral("pending_at"), optionalInstantValue(record.pendingAt));
  row.insert(QStringLiteral("pre_edit_snapshot"), optionalTextValue(record.preEditSnapshotJson));
}

void readReviewKeys(const RowReader& row, ReviewableRecord& record) {
  // A missing status reads as 0, and a fraction is cut: 2.7 gives 2.
  record.reviewStatus = row.counter(QStringLiteral("review_status"));
  record.pendingByUserId = row.optionalText(QStringLiteral("pending_by_user_id"));
  record.pendingByDeviceName = row.optionalText(QStringLiteral("pending_by_device_name"));
  record.pendingAt = row.optionalInstant(QStringLiteral("pending_at"));
  // The snapshot travels as one JSON string; a nested object under this key fails the decode.
  record.preEditSnapshotJson = row.optionalText(QStringLiteral("pre_edit_snapshot"));
}

void writeBaseDates(QJsonObject& row, const DateTime& createdAt, const DateTime& updatedAt) {
  row.insert(QStringLiteral("created_at"), instantValue(createdAt));
  row.insert(QStringLiteral("updated_at"), instantValue(updatedAt));
}

DateTime readCreatedAt(const RowReader& row, RowDates dates) {
  return row.instant(QStringLiteral("created_at"), defaultInstant(dates));
}

DateTime readUpdatedAt(const RowReader& row, RowDates dates) {
  return row.instant(QStringLiteral("updated_at"), defaultInstant(dates));
}

void writeSoftDelete(QJsonObject& row, bool deleted, const std::optional<DateTime>& deletedAt) {
  row.insert(QStringLiteral("deleted"), deleted);
  row.insert(QStringLiteral("deleted_at"), optionalInstantValue(deletedAt));
}

bool readDeleted(const RowReader& row) { return row.flag(QStringLiteral("deleted")); }

// Does not go through defaultInstant, because the decodeTime case must give no value here, not the
// current time. The time is not checked against "deleted": a row with the flag false and a time
// set keeps both.
std::optional<DateTime> readDeletedAt(const RowReader& row, RowDates dates) {
  if (dates == RowDates::business) return row.optionalInstant(QStringLiteral("deleted_at"), businessDefaultInstant());
  return row.optionalInstant(QStringLiteral("deleted_at"));
}
