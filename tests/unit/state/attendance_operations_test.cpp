/*
 * Runs the attendance operations against a fixed today and checks what they accept, refuse, store
 * and count. Tests hire employees first, because marks are made by employee id, then mark days
 * either through the mark helper or by calling state->attendanceOperations directly. Expected
 * failures go through refusal, which yields the error text, or an empty string when the call
 * succeeded. Results are read back from the in-memory lists, from the store, or from both, since
 * an operation has to keep the two in step.
 */
#include "unit/state/staff_fixture.h"

namespace {

using AttendanceOperationsTest = StaffTest;

// Today is Tuesday 2026-03-10.
TEST_F(AttendanceOperationsTest, OlderDaysNeedAReasonFutureAndPreJoinDaysAreRefused) {
  // Ali joined two years earlier, so the join date cannot be what refuses one of his days.
  const Employee ali = hire(QStringLiteral("Ali"), QDate(2024, 3, 5));
  const Employee newcomer = hire(QStringLiteral("Newcomer"), QDate(2026, 3, 9));
  const char* const reasonRequired =
      "Invalid argument(s): Override reason is required for dates beyond the grace period";
  // The cases run in order against the same state. The grace period ends between 7 March (10 - 7 =
  // 3 days back, no reason needed) and 6 March (4 days back, reason needed). The two refused tries
  // for 6 March come before the accepted one, whose record is read back after the loop.
  struct Case {
    const char* name;
    const Employee* employee;
    QDate day;
    // A missing reason and an empty one are refused alike, while three blanks pass: the check is
    // for emptiness, without trimming.
    std::optional<QString> reason;
    // An empty text means the mark must succeed. The newcomer's refused day is only two days back
    // and carries a reason, so the grace period cannot be the cause and the join date must be.
    const char* refusal;
  } cases[] = {
      {"today", &ali, QDate(2026, 3, 10), std::nullopt, ""},
      {"yesterday", &ali, QDate(2026, 3, 9), std::nullopt, ""},
      {"three days back", &ali, QDate(2026, 3, 7), std::nullopt, ""},
      {"four days back without a reason", &ali, QDate(2026, 3, 6), std::nullopt, reasonRequired},
      {"four days back with an empty reason", &ali, QDate(2026, 3, 6), QString(""), reasonRequired},
      {"four days back with a reason of blanks", &ali, QDate(2026, 3, 6), QString("   "), ""},
      {"tomorrow", &ali, QDate(2026, 3, 11), std::nullopt,
       "Invalid argument(s): Cannot mark attendance for future dates"},
      {"the join day", &newcomer, QDate(2026, 3, 9), std::nullopt, ""},
      {"the day before joining", &newcomer, QDate(2026, 3, 8), QString("late entry"),
       "Invalid argument(s): Employee joined on 9/3/2026"},
  };
  for (const Case& c : cases) {
    const QString failure = refusal(state->attendanceOperations.markAttendanceForDate(
        on(c.day, 18), c.employee->employeeId, QStringLiteral("present"), c.reason));
    EXPECT_EQ(failure, QString::fromLatin1(c.refusal)) << c.name;
  }
  // The reason of blanks is stored as it was given, with who overrode.
  const std::optional<AttendanceRecord> overridden =
      state->attendanceOperations.getAttendanceForDate(ali.employeeId, on(QDate(2026, 3, 6)));
  ASSERT_TRUE(overridden.has_value());
  EXPECT_EQ(overridden->overrideReason, "   ");
  EXPECT_EQ(overridden->overriddenBy, kOwner);
  // The day was marked as on(day, 18), yet the stored date equals on(day): the record is keyed to
  // the day, not to the moment passed in.
  EXPECT_EQ(overridden->date, on(QDate(2026, 3, 6)));

  // Today was accepted for Ali in the first case, so the refusal below comes from the deletion
  // alone.
  runTask(state->employeeOperations.deleteEmployee(ali.employeeId));
  EXPECT_EQ(refusal(state->attendanceOperations.markAttendanceForDate(on(QDate(2026, 3, 10)), ali.employeeId,
                                                                      QStringLiteral("present"))),
            "Invalid argument(s): Employee not found");
}

TEST_F(AttendanceOperationsTest, MarkingADayAgainChangesItsRecord) {
  const Employee ali = hire(QStringLiteral("Ali"));
  const AttendanceRecord first = mark(ali, QDate(2026, 3, 9), QStringLiteral("present"));
  const AttendanceRecord second = mark(ali, QDate(2026, 3, 9), QStringLiteral("half_day"));
  // The second mark for the same day updates the record in place: the id stays, and neither the
  // store nor memory gains a second row.
  EXPECT_EQ(second.attendanceId, first.attendanceId);
  EXPECT_EQ(storedRows<AttendanceRecord>().size(), 1);
  ASSERT_EQ(state->attendanceRecords.size(), 1);
  EXPECT_EQ(state->attendanceRecords[0].status, "half_day");

  // A locked record stays as it is, whichever way it is changed; it can still be deleted.
  AttendanceRecord locked = state->attendanceRecords[0];
  locked.isLocked = true;
  // The lock is set in the store and in memory, so the two copies agree before the operations are
  // tried.
  store().upsertAttendanceRecord(locked);
  state->attendanceRecords[0] = locked;
  const QString lockedMessage = "Invalid argument(s): This attendance record is locked and cannot be modified";
  EXPECT_EQ(refusal(state->attendanceOperations.markAttendanceForDate(on(QDate(2026, 3, 9)), ali.employeeId,
                                                                      QStringLiteral("absent"))),
            lockedMessage);
  EXPECT_EQ(refusal(state->attendanceOperations.updateAttendanceRecord(locked.attendanceId, QStringLiteral("absent"))),
            lockedMessage);
  // Read from the store, to show that neither refused change was written.
  EXPECT_EQ(store().getByKey<AttendanceRecord>(locked.attendanceId)->status, "half_day");
  runTask(state->attendanceOperations.deleteAttendanceRecord(locked.attendanceId));
  // Deletion is soft: the row stays under its key with the deleted flag set.
  EXPECT_TRUE(store().getByKey<AttendanceRecord>(locked.attendanceId)->deleted);
}

TEST_F(AttendanceOperationsTest, MarkTodayOnAnAlreadyMarkedDay) {
  const Employee ali = hire(QStringLiteral("Ali"));
  const AttendanceRecord today = runTask(state->attendanceOperations.markAttendanceToday(ali.employeeId));
  EXPECT_EQ(today.status, "present");
  EXPECT_EQ(today.markedBy, "admin");
  EXPECT_EQ(today.date, on(QDate(2026, 3, 10)));
  EXPECT_TRUE(state->attendanceOperations.isAttendanceMarkedToday(ali.employeeId));
  watchCounters();

  EXPECT_EQ(refusal(state->attendanceOperations.markAttendanceToday(ali.employeeId)),
            "Invalid argument(s): Attendance already marked for today");
  EXPECT_EQ(storedRows<AttendanceRecord>().size(), 1);
  // The refused second mark must leave no trace: still one row, and nothing raised since
  // watchCounters.
  EXPECT_TRUE(raised.isEmpty());

  // The day's check comes before the employee's: an id of no live employee with a record today.
  runTask(state->employeeOperations.deleteEmployee(ali.employeeId));
  // No date is passed, so the record has to default to today for the refusal below to name today's
  // mark. With the checks the other way round the message would be the one "nobody" gets, who has
  // no record and so reaches the employee check.
  AttendanceRecord orphan = AttendanceRecord::create(ali.employeeId, std::nullopt, kOwner);
  store().upsertAttendanceRecord(orphan);
  EXPECT_EQ(refusal(state->attendanceOperations.markAttendanceToday(ali.employeeId)),
            "Invalid argument(s): Attendance already marked for today");
  EXPECT_EQ(refusal(state->attendanceOperations.markAttendanceToday(QStringLiteral("nobody"))),
            "Invalid argument(s): Employee not found");

  // Marking today ignores the join date and starts no salary recount.
  const Employee future = hire(QStringLiteral("Future"), QDate(2026, 4, 1));
  EXPECT_EQ(refusal(state->attendanceOperations.markAttendanceToday(future.employeeId)), QString());
  // Pending writes are finished first; otherwise an empty result could just mean that a sheet was
  // not written yet.
  drainWrites();
  EXPECT_TRUE(storedSheets(future.employeeId).isEmpty());
}

TEST_F(AttendanceOperationsTest, ChangingOldRecordsNeedsAReasonDeletingDoesNot) {
  const Employee ali = hire(QStringLiteral("Ali"));
  const AttendanceRecord recent = mark(ali, QDate(2026, 3, 7), QStringLiteral("present"));
  const AttendanceRecord old =
      mark(ali, QDate(2026, 3, 6), QStringLiteral("present"), QStringLiteral("paper register"));

  EXPECT_EQ(
      runTask(state->attendanceOperations.updateAttendanceRecord(recent.attendanceId, QStringLiteral("leave"))).status,
      "leave");
  // The reason stored when the day was marked does not carry over: an update this old needs its
  // own, which then replaces the earlier one.
  EXPECT_EQ(refusal(state->attendanceOperations.updateAttendanceRecord(old.attendanceId, QStringLiteral("absent"))),
            "Invalid argument(s): Override reason is required for updating records beyond the grace period");
  const AttendanceRecord changed = runTask(state->attendanceOperations.updateAttendanceRecord(
      old.attendanceId, QStringLiteral("absent"), QStringLiteral("corrected")));
  EXPECT_EQ(changed.overrideReason, "corrected");
  EXPECT_EQ(
      refusal(state->attendanceOperations.updateAttendanceRecord(QStringLiteral("none"), QStringLiteral("absent"))),
      "Invalid argument(s): Attendance record not found");

  runTask(state->attendanceOperations.deleteAttendanceRecord(old.attendanceId));
  EXPECT_FALSE(state->attendanceOperations.getAttendanceForDate(ali.employeeId, on(QDate(2026, 3, 6))).has_value());
  EXPECT_EQ(state->attendanceOperations.getAttendanceForMonth(ali.employeeId, 2026, 3).size(), 1);
  watchCounters();
  runTask(state->attendanceOperations.deleteAttendanceRecord(old.attendanceId));  // no live record: nothing
  EXPECT_TRUE(raised.isEmpty());
}

TEST_F(AttendanceOperationsTest, TodaysSummaryCountsEachActiveEmployeeOnce) {
  const Employee ali = hire(QStringLiteral("Ali"));
  const Employee bilal = hire(QStringLiteral("Bilal"));
  const Employee omar = hire(QStringLiteral("Omar"));
  hire(QStringLiteral("Unmarked"));
  mark(ali, QDate(2026, 3, 10), QStringLiteral("present"));
  mark(bilal, QDate(2026, 3, 10), QStringLiteral("half_day"));
  mark(omar, QDate(2026, 3, 10), QStringLiteral("leave"));
  mark(omar, QDate(2026, 3, 9), QStringLiteral("absent"));
  // A second live record of Ali for today (as a synchronisation may bring): the later one counts.
  AttendanceRecord again =
      AttendanceRecord::create(ali.employeeId, std::nullopt, kOwner, on(QDate(2026, 3, 10)), QStringLiteral("absent"));
  // Added to memory only, as marking the day again would have changed Ali's first record instead
  // of making a second.
  state->attendanceRecords.append(again);
  Employee inactive = omar;
  inactive.isActive = false;
  runTask(state->employeeOperations.updateEmployee(inactive));

  const TodayAttendanceSummary summary = state->attendanceOperations.getTodayAttendanceSummary();
  // Ali, Bilal and Unmarked. Omar became inactive after he was marked, so he drops out of the
  // total and his leave is not counted; Unmarked adds to the total but to no status.
  EXPECT_EQ(summary.totalEmployees, 3);
  EXPECT_EQ(summary.present, 0);
  EXPECT_EQ(summary.absent, 1);
  EXPECT_EQ(summary.halfDay, 1);
  EXPECT_EQ(summary.leave, 0);
  ASSERT_EQ(summary.uniqueRecords.size(), 2);
  // Though appended last, Ali's later record comes before Bilal's.
  EXPECT_EQ(summary.uniqueRecords[0].attendanceId, again.attendanceId);
  EXPECT_EQ(summary.uniqueRecords[1].employeeId, bilal.employeeId);
}

TEST_F(AttendanceOperationsTest, CurrentMonthSummaryFromTheLaterOfJoinDayAndTheFirst) {
  setToday(QDate(2026, 3, 9));  // Monday; Sat 7 and Sun 8 March
  const Employee ali = hire(QStringLiteral("Ali"));
  const QString fromRegister = QStringLiteral("paper register");
  // 2 and 3 March are 7 and 6 days back, so these marks need a reason; 7 March is 2 days back and
  // does not.
  mark(ali, QDate(2026, 3, 2), QStringLiteral("present"), fromRegister);
  mark(ali, QDate(2026, 3, 3), QStringLiteral("half_day"), fromRegister);
  mark(ali, QDate(2026, 3, 7), QStringLiteral("present"));  // a Saturday counts when marked
  const AttendanceDayCounts counts = state->attendanceOperations.getCurrentMonthAttendanceSummary(ali.employeeId);
  // Mon 2 .. Mon 9: the unmarked Wed 4, Thu 5, Fri 6 and today are absent.
  EXPECT_EQ(counts.present, 2);
  EXPECT_EQ(counts.halfDay, 1);
  EXPECT_EQ(counts.absent, 4);
  EXPECT_EQ(counts.leave, 0);
  // 2 present + 1 half day + 4 absent = 7: the six weekdays from 2 to 9 March plus the marked
  // Saturday. The unmarked Sunday adds nothing.
  EXPECT_EQ(counts.totalWorkingDays, 7);

  // Joining on 20 March, after today, leaves no days to count, so the figures are zero instead of
  // negative.
  const Employee later = hire(QStringLiteral("Later"), QDate(2026, 3, 20));
  const AttendanceDayCounts none = state->attendanceOperations.getCurrentMonthAttendanceSummary(later.employeeId);
  EXPECT_EQ(none.totalWorkingDays + none.absent + none.present, 0);
  // An unknown id gives an empty summary, not an error.
  EXPECT_EQ(state->attendanceOperations.getCurrentMonthAttendanceSummary(QStringLiteral("nobody")).totalWorkingDays, 0);
}

}  // namespace
