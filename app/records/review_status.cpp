/*
 * Turns the review enums into text and decides what becomes of a staff action through a chain of
 * early exits, with refusal as the final fallback.
 */
#include "records/review_status.h"

QString toString(ReviewStatus status) {
  return status == ReviewStatus::pendingDelete ? QStringLiteral("ReviewStatus.pendingDelete")
                                               : QStringLiteral("ReviewStatus.pendingEdit");
}

QString toString(EmployeeActionOutcome outcome) {
  switch (outcome) {
    case EmployeeActionOutcome::ownerImmediate:
      return QStringLiteral("EmployeeActionOutcome.ownerImmediate");
    case EmployeeActionOutcome::employeePending:
      return QStringLiteral("EmployeeActionOutcome.employeePending");
    case EmployeeActionOutcome::employeeBlocked:
      return QStringLiteral("EmployeeActionOutcome.employeeBlocked");
  }
  // Reached only by a value outside the three enumerators, for example one cast from an integer;
  // the result is a null string.
  return QString();
}

EmployeeActionOutcome decideEmployeeAction(const std::optional<QString>& actorUserId, bool isStaffSession,
                                           const std::optional<QString>& createdByUserId) {
  if (!isStaffSession) return EmployeeActionOutcome::ownerImmediate;
  const QString actor = actorUserId.value_or(QString()).trimmed();
  if (actor.isEmpty()) return EmployeeActionOutcome::employeeBlocked;
  // A missing or blank creator becomes empty and matches nobody, so the action is refused; " u1 "
  // and "u1" count as the same creator.
  const QString creator = createdByUserId.value_or(QString()).trimmed();
  if (!creator.isEmpty() && creator == actor) return EmployeeActionOutcome::employeePending;
  return EmployeeActionOutcome::employeeBlocked;
}
