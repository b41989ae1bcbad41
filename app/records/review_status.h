#pragma once

#include "base/date_time.h"
#include "base/errors.h"

#include <QString>
#include <optional>

// A review request on a record; the record stores the code (0 means not under review).
enum class ReviewStatus { pendingDelete = 1, pendingEdit = 2 };

inline int code(ReviewStatus status) { return int(status); }
// "ReviewStatus." followed by the value's name.
QString toString(ReviewStatus status);

// Tests on a stored reviewStatus integer.
inline bool isPendingDelete(int reviewStatus) { return reviewStatus == 1; }
inline bool isPendingEdit(int reviewStatus) { return reviewStatus == 2; }

// Whether a staff action runs at once, waits for the owner's review or is refused.
enum class EmployeeActionOutcome { ownerImmediate, employeePending, employeeBlocked };

// "EmployeeActionOutcome." followed by the value's name.
QString toString(EmployeeActionOutcome outcome);

// Outside a staff session every action runs at once. A staff member may only put their own
// records (created by the same user id, compared trimmed) under review; anything else is
// refused, as is an action without a user id.
EmployeeActionOutcome decideEmployeeAction(const std::optional<QString>& actorUserId, bool isStaffSession,
                                           const std::optional<QString>& createdByUserId);

// A staff member tried to change a record somebody else created. `label` is the record's kind
// ("customer", "item", "sale" …).
class ReviewOwnershipException : public AppError {
public:
  explicit ReviewOwnershipException(const QString& label)
      : AppError(QStringLiteral("You can only change ") + label +
                 QStringLiteral(" records you created. Ask an admin to modify this one.")),
        label_(label) {}
  const QString& label() const { return label_; }

private:
  QString label_;
};

// An edit cannot be reverted because the record's pre-edit snapshot has not arrived yet.
class ReviewSnapshotUnavailableException : public AppError {
public:
  explicit ReviewSnapshotUnavailableException(const QString& label)
      : AppError(
            QStringLiteral("Cannot revert this ") + label +
            QStringLiteral(" yet \u2014 the pre-edit snapshot has not synced. Try again once this device is online.")),
        label_(label) {}
  const QString& label() const { return label_; }

private:
  QString label_;
};

// Marks a reviewable record (fields reviewStatus, pendingByUserId, pendingByDeviceName,
// pendingAt, createdByDeviceName, updatedAt) as awaiting review. A second pending edit keeps
// the first request's data and only moves updatedAt. The pending device name is the device
// the record was created on.
template <class Record>
void stampPendingReview(Record& record, const QString& userId, const DateTime& at, ReviewStatus status) {
  if (!(status == ReviewStatus::pendingEdit && isPendingEdit(record.reviewStatus))) {
    record.reviewStatus = code(status);
    record.pendingByUserId = userId;
    record.pendingByDeviceName = record.createdByDeviceName;
    record.pendingAt = at;
  }
  record.updatedAt = at;
}

// A staff edit of an expense: a stored version already under review passes its review state
// on to the edit; otherwise the edit becomes a pending edit.
template <class Expense>
void stampEditFromStored(const QString& userId, Expense& edited, const DateTime& at, const Expense& stored) {
  if (stored.reviewStatus != 0) {
    edited.reviewStatus = stored.reviewStatus;
    edited.pendingByUserId = stored.pendingByUserId;
    edited.pendingByDeviceName = stored.pendingByDeviceName;
    edited.pendingAt = stored.pendingAt;
    edited.preEditSnapshotJson = stored.preEditSnapshotJson;
    edited.updatedAt = at;
  } else {
    stampPendingReview(edited, userId, at, ReviewStatus::pendingEdit);
  }
}
