#pragma once

#include "records/audited_record.h"
#include "sync/row_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The key groups that recur in many backend rows, written and read in one place.

// Which default an instant of the row takes when it is missing or unparseable: business rows
// fall back to 1 January 2020 local time; access and staff rows to the time of decoding, and
// their unparseable deletion times read as none.
enum class RowDates { business, decodeTime };

DateTime defaultInstant(RowDates dates);

// "created_by_user_id", "created_by_device_id", "created_by_device_name", "updated_by_user_id",
// "updated_by_device_id": nullable texts both ways. The updating device's name has no key.
void writeAuditKeys(QJsonObject& row, const AuditedRecord& record);
void readAuditKeys(const RowReader& row, AuditedRecord& record);

// "review_status", "pending_by_user_id", "pending_by_device_name", "pending_at",
// "pre_edit_snapshot". A pending time that cannot be parsed reads as none.
QJsonObject reviewKeys(const ReviewableRecord& record);
void writeReviewKeys(QJsonObject& row, const ReviewableRecord& record);
void readReviewKeys(const RowReader& row, ReviewableRecord& record);

// "created_at" and "updated_at".
void writeBaseDates(QJsonObject& row, const DateTime& createdAt, const DateTime& updatedAt);
DateTime readCreatedAt(const RowReader& row, RowDates dates);
DateTime readUpdatedAt(const RowReader& row, RowDates dates);

// "deleted" and "deleted_at". A present but unparseable deletion time reads as the business
// default in business rows and as none in the others.
void writeSoftDelete(QJsonObject& row, bool deleted, const std::optional<DateTime>& deletedAt);
bool readDeleted(const RowReader& row);
std::optional<DateTime> readDeletedAt(const RowReader& row, RowDates dates);

// The base dates followed by the soft-delete pair, of any record with `createdAt`, `updatedAt`,
// `deleted` and `deletedAt`.
template <class Record>
void writeLifecycle(QJsonObject& row, const Record& record) {
  writeBaseDates(row, record.createdAt, record.updatedAt);
  writeSoftDelete(row, record.deleted, record.deletedAt);
}

template <class Record>
void readLifecycle(const RowReader& row, Record& record, RowDates dates) {
  record.createdAt = readCreatedAt(row, dates);
  record.updatedAt = readUpdatedAt(row, dates);
  record.deleted = readDeleted(row);
  record.deletedAt = readDeletedAt(row, dates);
}

// Writes the list, each element encoded by `encode`, in list order.
template <class List, class Encode>
QJsonArray encodeList(const List& list, Encode encode) {
  QJsonArray array;
  for (const auto& element : list) array.append(encode(element));
  return array;
}

// Reads the embedded list under `key`, each element decoded by `decode` (called with the
// element's reader), in array order.
template <class Element, class Decode>
QList<Element> decodeList(const RowReader& row, const QString& key, Decode decode) {
  const QJsonArray array = row.objectList(key);
  QList<Element> list;
  list.reserve(array.size());
  for (int i = 0; i < array.size(); ++i) {
    const QJsonObject object = array[i].toObject();
    list.append(decode(row.element(object, key, i)));
  }
  return list;
}
