#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

struct AttendanceRecord;

// The days of a month counted into a salary sheet.
struct SalaryDayCounts {
  std::int64_t present = 0;
  std::int64_t absent = 0;
  std::int64_t halfDays = 0;
  std::int64_t leave = 0;
};

// One employee's salary sheet for one calendar month: the counted days, the salary earned
// under the salary rule (salary_rules.h), what has been paid and the payment status.
struct EmployeeSalaryMonth : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString salaryMonthId;
  QString employeeId;
  QString ownerUid;
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t totalPresentDays = 0;
  std::int64_t totalAbsentDays = 0;
  std::int64_t totalHalfDays = 0;
  std::int64_t totalLeaveDays = 0;
  double monthlySalary = 0;
  double calculatedSalary = 0;
  double paidAmount = 0;
  // "pending", "partial" or "paid"; stored, never derived on reading.
  QString status;
  std::optional<DateTime> paidAt;
  std::optional<QString> paymentNote;
  QList<QString> attendanceRecordIds;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new sheet with a new key (unless given), status "pending" and the earned salary computed
  // from the given counts.
  static EmployeeSalaryMonth create(const QString& employeeId, std::int64_t year, std::int64_t month,
                                    double monthlySalary, const QString& ownerUid = QString(""),
                                    SalaryDayCounts counts = {},
                                    const std::optional<QString>& salaryMonthIdValue = std::nullopt);

  // Present plus half days (a half day counts as a whole day). Counts too large to add up give
  // the largest (or smallest) number instead.
  std::int64_t totalWorkingDays() const;
  // The counted days, not the calendar month's length, added up as above.
  std::int64_t totalDaysInMonth() const;
  double remainingAmount() const { return calculatedSalary - paidAmount; }
  double attendancePercentage() const;
  // One decimal, an exact half rounding up, and "%": "6.3%".
  QString formattedAttendancePercentage() const;
  // The payment flags compare amounts within half a cent (salary_rules.h).
  bool isPending() const { return paidAmount <= 0; }
  bool isPartiallyPaid() const;
  bool isFullyPaid() const;
  QString monthName() const;
  QString monthNameShort() const;
  QString periodDisplay() const;
  QString periodDisplayShort() const;
  // 00:00 local time on the 1st and on the last day of the month.
  DateTime monthStart() const;
  DateTime monthEnd() const;

  // Recount from the month's attendance; unmarked weekdays are added to the absences.
  void updateFromAttendanceRecords(const QList<AttendanceRecord>& records, std::int64_t unmarkedAbsentDays = 0);
  void recalculateSalary();
  void markAsPaid();
  // False, changing nothing, when the amount is not above 0 or would pay more than was earned;
  // an amount that settles the sheet within the tolerance leaves exactly the earned salary paid.
  bool recordPayment(double amount);
  void resetPayment();
  void touch();

  static const RecordSchema<EmployeeSalaryMonth>& schema();

private:
  void updatePaymentStatus();
};
