#pragma once

// One employee's attendance: marking a day (within the grace period freely, older days only with
// an override reason), marking today from the staff list, changing and deleting a record, and
// the counts the staff screens show. Every change made on the attendance calendar is followed by
// a recount of the current month's salary sheet (salary_month_operations.h), which runs as a
// write of its own after this one.
//
// Writes are direct (no command row, no review); each runs in its own turn of the write queue,
// checks "attendance.mark" first, stores in one commit, changes the held lists after the commit,
// raises the employees counter and requests a synchronisation. Days are local calendar days.

#include "async/task.h"
#include "domain/staff/attendance_days.h"
#include "records/attendance_record.h"
#include "sync/write_context.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class AppState;

// Today's attendance over the active employees.
struct TodayAttendanceSummary {
  int totalEmployees = 0;
  int present = 0;
  int absent = 0;
  int halfDay = 0;
  int leave = 0;
  // One record per employee (the last held one), in the order their employees were first met.
  QList<AttendanceRecord> uniqueRecords{};
};

class AttendanceOperations {
public:
  explicit AttendanceOperations(AppState& state) : state_(state) {}

  // Whether the day of `date` may be marked for the employee today.
  AttendanceValidationResult validateAttendanceDate(const DateTime& date, const QString& employeeId) const;

  // Marks the day of `date` with `status`, changing the day's live record when there is one. An
  // override reason is required beyond the grace period and recorded whenever present (a reason of
  // blanks counts). A locked record is refused.
  Task<AttendanceRecord> markAttendanceForDate(DateTime date, QString employeeId, QString status,
                                               std::optional<QString> overrideReason = std::nullopt);
  // Marks today "present" from the staff list; refused when today already has a live record. It
  // neither checks the join date nor recounts the salary sheet.
  Task<AttendanceRecord> markAttendanceToday(QString employeeId);
  Task<AttendanceRecord> updateAttendanceRecord(QString attendanceId, QString status,
                                                std::optional<QString> overrideReason = std::nullopt);
  // Soft-deletes the record; an id that matches no live record changes nothing.
  Task<> deleteAttendanceRecord(QString attendanceId);

  // The store's live record of the employee for the day of `date`.
  std::optional<AttendanceRecord> getAttendanceForDate(const QString& employeeId, const DateTime& date) const;
  bool isAttendanceMarkedToday(const QString& employeeId) const;
  // The employee's held live records of that month (1 to 12), newest first.
  QList<AttendanceRecord> getAttendanceForMonth(const QString& employeeId, int year, int month) const;

  TodayAttendanceSummary getTodayAttendanceSummary() const;
  // The employee's days from the later of the join day and the 1st of this month through today;
  // all zeros for no live employee.
  AttendanceDayCounts getCurrentMonthAttendanceSummary(const QString& employeeId) const;

private:
  Task<> markLocal(WriteContext write, DateTime date, QString employeeId, QString status,
                   std::optional<QString> overrideReason, AttendanceRecord* marked);
  Task<> markTodayLocal(WriteContext write, QString employeeId, AttendanceRecord* marked);
  Task<> updateLocal(WriteContext write, QString attendanceId, QString status, std::optional<QString> overrideReason,
                     AttendanceRecord* changed);
  Task<> deleteLocal(WriteContext write, QString attendanceId);

  // Stores the record, holds it in place of its held copy, starts the recount of the salary sheet
  // when asked, raises the counter and requests a synchronisation.
  void storeAndHold(const WriteContext& write, AttendanceRecord& record, bool recountSalary);
  void recordOverrideIfGiven(AttendanceRecord& record, const std::optional<QString>& reason) const;
  qsizetype findLiveIndex(const QString& attendanceId) const;
  QString ownerUidOrEmpty() const;

  AppState& state_;
};
