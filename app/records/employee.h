#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// One member of the owner's staff with a fixed monthly salary.
struct Employee : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString employeeId;
  QString ownerUid;
  QString name;
  std::optional<QString> phone;
  double monthlySalary = 0;
  DateTime joinDate;
  // Carried, stored and synchronised; nothing sets or shows it.
  std::optional<QString> photoUrl;
  bool isActive = true;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new active employee with a new key (unless given), joining, created and updated now.
  static Employee create(const QString& name, const QString& ownerUid, const std::optional<QString>& phone,
                         double monthlySalary, const std::optional<QString>& employeeIdValue = std::nullopt);

  // Up to two upper-case letters from the first two words of the name; "?" for no name.
  QString initials() const;
  // "Rs. " and the salary with two decimals, no grouping: "Rs. 25000.00".
  QString formattedMonthlySalary() const;
  // Whole years (365 days) and months (30 days of the rest) since joining, else days.
  QString employmentDuration() const;

  // A changed copy: new name, salary and phone (none clears it, as an emptied phone field
  // must), updated now; the review fields start afresh.
  Employee copyWith(const QString& newName, const std::optional<QString>& newPhone, double newMonthlySalary) const;
  // Deleted now and no longer active.
  void softDelete();
  void touch();

  static const RecordSchema<Employee>& schema();
};
