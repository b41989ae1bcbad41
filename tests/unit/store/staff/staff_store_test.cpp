/*
 * Checks the staff part of the local store on a temporary database: employees, attendance records
 * and salary months. Each test takes a store bound to an owner from storeFor, writes rows through
 * it and reads them back by key, by day, by month or as a list. One test also edits the stored
 * rows between write and read, to reach states that a normal write does not leave behind. The
 * owner scope and the bound actor are state of the store, so a test that changes either affects
 * the calls after it.
 */
#include "common/temp_store.h"
#include "base/errors.h"
#include "common/stored_rows.h"

#include <cmath>
#include <limits>

using stored_rows::sameFields;

namespace {

class StaffStoreTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    // Now is 10:00 on 5 March 2026 in every test here. The ordering checks lean on this: 09:00
    // that day counts as earlier, and now plus 60 seconds as later than what is stored.
    Clock::setFixed(DateTime::local(2026, 3, 5, 10, 0));
  }
};

// A template, because it needs nothing from a record type but these field names. The ids are all
// different, so a store that swapped two columns, say creator and updater, would fail the
// comparison.
template <class R>
void fillCommon(R& r) {
  r.createdByUserId = "cu";
  r.createdByDeviceId = "cd";
  r.createdByDeviceName = "cn";
  r.updatedByUserId = "uu";
  r.updatedByDeviceId = "ud";
  r.reviewStatus = 1;
  r.pendingByUserId = "staff";
  r.pendingByDeviceName = "PC";
  // The parts below a second are not zero, so a store that rounded times would be caught.
  r.pendingAt = DateTime::local(2026, 3, 4, 1, 2, 3, 4, 5);
  r.preEditSnapshotJson = "{}";
  // These rows are read back by key, so that read has to return deleted rows too.
  r.deleted = true;
  r.deletedAt = DateTime::local(2026, 3, 4, 9, 0);
}

TEST_F(StaffStoreTest, EveryRecordRoundTripsEveryField) {
  auto& s = storeFor("owner");

  Employee e = Employee::create("Night Guard", "owner", QString("0300"), 25000.75, QString("E1"));
  e.photoUrl = "https://example.test/p.png";
  e.isActive = false;
  e.joinDate = DateTime::local(2020, 1, 2, 3, 4, 5, 6, 7);
  fillCommon(e);
  s.upsertEmployee(e);
  EXPECT_TRUE(sameFields(e, *s.getByKey<Employee>("E1")));

  AttendanceRecord a = AttendanceRecord::create("E1", QString("note"), "owner", DateTime::local(2026, 3, 4),
                                                QString("half_day"), QString("self"), QString("A1"));
  a.checkOutTime = a.checkInTime.addSeconds(3600);
  a.overrideReason = "late entry";
  a.overriddenBy = "owner";
  a.overriddenAt = DateTime::local(2026, 3, 5, 9, 0);
  a.isLocked = true;
  fillCommon(a);
  s.upsertAttendanceRecord(a);
  EXPECT_TRUE(sameFields(a, *s.getByKey<AttendanceRecord>("A1")));

  EmployeeSalaryMonth m = EmployeeSalaryMonth::create(
      "E1", 2026, 2, 28000, "owner", {.present = 20, .absent = 2, .halfDays = 2, .leave = 1}, QString("M1"));
  m.paidAmount = 1000;
  m.status = "partial";
  m.paidAt = DateTime::local(2026, 3, 1);
  m.paymentNote = "advance";
  // There is no A2 row in this test: the list is kept as plain data and not checked against the
  // attendance records.
  m.attendanceRecordIds = {"A1", "A2"};
  fillCommon(m);
  s.upsertSalaryMonth(m);
  EXPECT_TRUE(sameFields(m, *s.getByKey<EmployeeSalaryMonth>("M1")));
}

// Each row is written whole and then stripped or altered in the database, so the read must fill
// the gaps itself. The written values differ from the expected defaults, which shows that a
// default was used.
TEST_F(StaffStoreTest, MissingStoredValuesReadAsTheCollectionsDefaults) {
  auto& s = storeFor("owner");
  const QString db = databasePath();
  Employee e = Employee::create("N", "owner", std::nullopt, 1, QString("E"));
  // Set to false so that reading true afterwards can come from the default alone, not from this
  // write.
  e.isActive = false;
  s.upsertEmployee(e);
  stored_rows::keepOnly(db, "Employee", "employeeId", "E", {"employeeId"});
  const Employee eb = *s.getByKey<Employee>("E");
  EXPECT_TRUE(eb.isActive);
  EXPECT_EQ(eb.monthlySalary, 0);  // an amount is stored finite; an old row without one reads 0
  EXPECT_EQ(eb.joinDate, DateTime::epoch());
  EXPECT_EQ(eb.name, "");
  EXPECT_FALSE(eb.phone.has_value());

  AttendanceRecord a =
      AttendanceRecord::create("E", std::nullopt, "owner", std::nullopt, std::nullopt, std::nullopt, QString("A"));
  s.upsertAttendanceRecord(a);
  stored_rows::keepOnly(db, "AttendanceRecord", "attendanceId", "A", {"attendanceId"});
  const AttendanceRecord ab = *s.getByKey<AttendanceRecord>("A");
  EXPECT_EQ(ab.status, "");    // not the constructor's "present"
  EXPECT_EQ(ab.markedBy, "");  // nor "admin"
  EXPECT_EQ(ab.date, a.date);  // kept by its column, whatever the body holds
  EXPECT_FALSE(ab.isLocked);

  EmployeeSalaryMonth m = EmployeeSalaryMonth::create("E", 2026, 2, 30000, "owner", {.present = 28}, QString("M"));
  s.upsertSalaryMonth(m);
  // This row is edited key by key instead of being stripped, so that absent, invalid and
  // inconsistent values can be read side by side.
  QCborMap data = stored_rows::storedData(db, "EmployeeSalaryMonth", "salaryMonthId", "M");
  data.insert(QStringLiteral("paidAmount"), std::nan(""));  // a stored NaN (a write refuses one)
  data.remove(QStringLiteral("status"));
  data.remove(QStringLiteral("year"));
  data.remove(QStringLiteral("totalPresentDays"));
  data.insert(QStringLiteral("calculatedSalary"), 1.5);  // a stored value that disagrees with the rule
  stored_rows::rewriteStoredData(db, "EmployeeSalaryMonth", "salaryMonthId", "M", data);
  const EmployeeSalaryMonth mb = *s.getByKey<EmployeeSalaryMonth>("M");
  EXPECT_EQ(mb.status, "");
  // A missing year does not read as 0 but as the smallest 64-bit integer, while a missing day
  // count does read as 0. The number fields do not share one default.
  EXPECT_EQ(mb.year, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(mb.totalPresentDays, 0);
  EXPECT_EQ(mb.paidAmount, 0);
  EXPECT_EQ(mb.calculatedSalary, 1.5);  // kept, not recomputed
}

// The lookup turns the asked time into its local midnight and wants a row with exactly that date.
// Asking for 23:59 on 5 March looks for 00:00 on 5 March and finds "a".
TEST_F(StaffStoreTest, AttendanceIsFoundByTheLocalMidnightOfTheAskedDay) {
  auto& s = storeFor("owner");
  AttendanceRecord today =
      AttendanceRecord::create("E", std::nullopt, "", DateTime::local(2026, 3, 5), {}, {}, QString("a"));
  AttendanceRecord deleted =
      AttendanceRecord::create("E", std::nullopt, "", DateTime::local(2026, 3, 6), {}, {}, QString("b"));
  // Two rows lie on 6 March, one deleted and one of another employee. A lookup that dropped either
  // condition would return a row there.
  deleted.deleted = true;
  AttendanceRecord other =
      AttendanceRecord::create("F", std::nullopt, "", DateTime::local(2026, 3, 6), {}, {}, QString("c"));
  AttendanceRecord notMidnight =
      AttendanceRecord::create("E", std::nullopt, "", DateTime::local(2026, 3, 7), {}, {}, QString("d"));
  // One second past midnight is enough to be missed, as the query for 7 March looks for 00:00:00.
  notMidnight.date = DateTime::local(2026, 3, 7, 0, 0, 1);
  QList<AttendanceRecord> rows{today, deleted, other, notMidnight};
  s.upsertAttendanceRecords(rows);

  EXPECT_EQ(s.getAttendanceForDate("E", DateTime::local(2026, 3, 5, 23, 59))->attendanceId, "a");
  // The same instant given in UTC must lead to the same local day. Five hours east of UTC it reads
  // 19:00 on 4 March, so taking the day before converting would miss the row.
  EXPECT_EQ(s.getAttendanceForDate("E", DateTime::local(2026, 3, 5).toUtc().addSeconds(0))->attendanceId,
            s.getAttendanceForDate("E", DateTime::local(2026, 3, 5))->attendanceId);
  EXPECT_FALSE(s.getAttendanceForDate("E", DateTime::local(2026, 3, 6, 12, 0)).has_value());
  EXPECT_FALSE(s.getAttendanceForDate("E", DateTime::local(2026, 3, 7)).has_value());
  // The row still exists, but a read under another owner's scope must not see it.
  s.setScope(QString("someone-else"));
  EXPECT_FALSE(s.getAttendanceForDate("E", DateTime::local(2026, 3, 5)).has_value());
}

TEST_F(StaffStoreTest, SalaryMonthIgnoresDeletedSheets) {
  auto& s = storeFor("owner");
  EmployeeSalaryMonth deleted = EmployeeSalaryMonth::create("E", 2026, 3, 1000, "", {}, QString("old"));
  deleted.deleted = true;
  EmployeeSalaryMonth april = EmployeeSalaryMonth::create("E", 2026, 4, 1000, "", {}, QString("apr"));
  QList<EmployeeSalaryMonth> rows{deleted, april};
  s.upsertSalaryMonths(rows);
  EXPECT_FALSE(s.getSalaryMonth("E", 2026, 3).has_value());
  EXPECT_EQ(s.getSalaryMonth("E", 2026, 4)->salaryMonthId, "apr");
  EXPECT_FALSE(s.getSalaryMonth("F", 2026, 4).has_value());
}

TEST_F(StaffStoreTest, EmployeesLoadNewestFirstAndMergeTombstoneSafe) {
  auto& s = storeFor("owner");
  const DateTime t9 = DateTime::local(2026, 3, 5, 9, 0);
  Employee older = Employee::create("Old", "", std::nullopt, 1, QString("old"));
  // One hour before the fixed now, which the next employee gets, so "new" has to be listed first.
  older.createdAt = t9;
  Employee newer = Employee::create("New", "", std::nullopt, 1, QString("new"));
  Employee gone = Employee::create("Gone", "", std::nullopt, 1, QString("gone"));
  gone.deleted = true;
  QList<Employee> rows{older, newer, gone};
  s.saveEmployees(rows);
  const QList<Employee> loaded = s.loadEmployees();
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].employeeId, "new");

  // A stored deleted employee is never replaced, even by a newer live row.
  Employee revived = gone;
  revived.deleted = false;
  // The later time would let this row win a merge decided by updatedAt, so it is the tombstone
  // that must stop it.
  revived.updatedAt = DateTime::now().addSeconds(60);
  QList<Employee> pulled{revived};
  s.saveEmployees(pulled);
  EXPECT_TRUE(s.getByKey<Employee>("gone")->deleted);

  // The sync loads include tombstones changed after `since`.
  EXPECT_EQ(s.loadAllEmployeesForSync(DateTime::local(2000, 1, 1)).size(), 3);

  QList<AttendanceRecord> empty;
  s.setScope(std::nullopt);
  s.saveAttendanceRecords(empty);  // an empty merge needs no owner
  QList<AttendanceRecord> one{AttendanceRecord::create("E", std::nullopt, "")};
  // A real row needs an owner, and with the scope cleared there is none to store it under.
  EXPECT_THROW(s.upsertAttendanceRecords(one), StateError);
}

TEST_F(StaffStoreTest, UpsertTellsTheStamperWhetherTheEmployeeIsNew) {
  auto& s = storeFor("owner");
  MutationActorScope actor(s, {"u1", "d1", "Desk"});
  Employee e = Employee::create("A", "", std::nullopt, 1, QString("E"));
  s.upsertEmployee(e);
  EXPECT_EQ(s.getByKey<Employee>("E")->createdByUserId, "u1");
  // The first scope is still alive here; the one bound last is in force.
  MutationActorScope other(s, {"u2", "d2", "Other"});
  Employee again = *s.getByKey<Employee>("E");
  // With the creator cleared, a store that took this for a new employee would stamp u2, and the
  // check below would see it.
  again.createdByUserId.reset();
  s.upsertEmployee(again);
  const Employee back = *s.getByKey<Employee>("E");
  EXPECT_FALSE(back.createdByUserId.has_value());  // not new: no creator stamped
  EXPECT_EQ(back.updatedByUserId, "u2");
}

}  // namespace
