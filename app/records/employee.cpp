/*
 * Creates and changes staff records and derives the short texts shown for them from the name,
 * salary and join date. The changing methods work in memory and stamp updatedAt; storing the
 * result is left to the caller. The schema offers the same text methods as computed values, so a
 * change to their wording also reaches the readers of those values.
 */
#include "records/employee.h"

#include "base/ids.h"

#include <QStringList>

namespace {

// The "s" is added only above 1: 1 gives "1 day" and 2 gives "2 days".
QString plural(std::int64_t count, const char* unit) {
  return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(unit)).arg(count > 1 ? QStringLiteral("s") : QString());
}

}  // namespace

Employee Employee::create(const QString& name, const QString& ownerUid, const std::optional<QString>& phone,
                          double monthlySalary, const std::optional<QString>& employeeIdValue) {
  Employee e;
  // A given id is used as it stands, even an empty one; newId() runs only when none is given.
  e.employeeId = employeeIdValue ? *employeeIdValue : newId();
  e.ownerUid = ownerUid;
  e.name = name;
  e.phone = phone;
  e.monthlySalary = monthlySalary;
  e.joinDate = DateTime::now();
  e.createdAt = DateTime::now();
  e.updatedAt = DateTime::now();
  return e;
}

QString Employee::initials() const {
  // Trimming first keeps outer blanks from producing empty pieces. "ali raza khan" gives "AR", and
  // a name of blanks alone leaves one empty piece and ends as "?".
  const QStringList pieces = name.trimmed().split(QLatin1Char(' '));
  QString letters;
  if (pieces.size() >= 2) {
    // Two blanks in a row leave an empty piece; it contributes nothing.
    for (int i = 0; i < 2; ++i)
      if (!pieces[i].isEmpty()) letters += pieces[i].at(0);
  } else if (!pieces.isEmpty() && !pieces[0].isEmpty()) {
    letters = pieces[0].at(0);
  }
  return letters.isEmpty() ? QStringLiteral("?") : letters.toUpper();
}

QString Employee::formattedMonthlySalary() const {
  return QStringLiteral("Rs. ") + QString::number(monthlySalary, 'f', 2);
}

QString Employee::employmentDuration() const {
  // The 64-bit first factor matters: a day is 86,400,000,000 microseconds, more than a 32-bit int
  // holds.
  constexpr std::int64_t kMicrosPerDay = std::int64_t(24) * 3600 * 1000000;
  // A join date ahead of this device's clock counts as joining today.
  const std::int64_t days = std::max<std::int64_t>(0, DateTime::now().microsecondsSince(joinDate) / kMicrosPerDay);
  const std::int64_t years = days / 365;
  // Works on the days left after whole years, so it ranges from 0 to 12. 400 days give 1 year and
  // 35 days, hence "1 year, 1 month"; 370 days give just "1 year"; 364 days give "12 months".
  const std::int64_t months = (days % 365) / 30;
  if (years >= 1 && months >= 1) return plural(years, "year") + QStringLiteral(", ") + plural(months, "month");
  if (years >= 1) return plural(years, "year");
  if (months >= 1) return plural(months, "month");
  return plural(days, "day");
}

Employee Employee::copyWith(const QString& newName, const std::optional<QString>& newPhone,
                            double newMonthlySalary) const {
  Employee copy;
  // Only the audit part is taken over; the ReviewableRecord part keeps its defaults, so copying
  // the whole object instead would carry the old review along. The fields are listed one by one,
  // and a new one left out here would silently fall back to its default.
  static_cast<AuditedRecord&>(copy) = static_cast<const AuditedRecord&>(*this);
  // Both ids are kept, so the copy stands for the same employee and not for a new one.
  copy.id = id;
  copy.employeeId = employeeId;
  copy.ownerUid = ownerUid;
  copy.name = newName;
  copy.phone = newPhone;
  copy.monthlySalary = newMonthlySalary;
  copy.joinDate = joinDate;
  copy.photoUrl = photoUrl;
  copy.isActive = isActive;
  copy.createdAt = createdAt;
  copy.updatedAt = DateTime::now();
  copy.deleted = deleted;
  copy.deletedAt = deletedAt;
  return copy;
}

// Marks the record and leaves the rest of its data in place; touch() moves updatedAt so that the
// change counts as the latest one.
void Employee::softDelete() {
  deleted = true;
  deletedAt = DateTime::now();
  isActive = false;
  touch();
}

void Employee::touch() { updatedAt = DateTime::now(); }

const RecordSchema<Employee>& Employee::schema() {
  // The duration is computed from the current time, so its value can change from day to day while
  // the record itself does not.
  static const auto s =
      RecordSchema<Employee>("Employee", CollectionKind::business)
          .backend({.table = "employees", .conflictTarget = "employee_id", .dates = RowDates::decodeTime})
          .id(&Employee::id)
          .key("employeeId", &Employee::employeeId, {.required = true})
          .owner("ownerUid", &Employee::ownerUid)
          .field("name", &Employee::name, {.required = true})
          .field("phone", &Employee::phone)
          .field("monthlySalary", &Employee::monthlySalary, {.readDefault = 0.0})
          .field("joinDate", &Employee::joinDate)
          .field("photoUrl", &Employee::photoUrl)
          .field("isActive", &Employee::isActive, {.readDefault = true})
          .createdAt("createdAt", &Employee::createdAt)
          .updatedAt("updatedAt", &Employee::updatedAt)
          .deletedFlag("deleted", &Employee::deleted)
          .field("deletedAt", &Employee::deletedAt)
          .auditFields()
          .reviewFields()
          .computed("initials", [](const Employee& e) { return e.initials(); })
          .computed("formattedMonthlySalary", [](const Employee& e) { return e.formattedMonthlySalary(); })
          .computed("employmentDuration", [](const Employee& e) { return e.employmentDuration(); });
  return s;
}
