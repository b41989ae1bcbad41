// The attendance page over the real business state at a fixed time: marking a month through the
// sheets (a day beyond the grace period asks for a reason, a delete asks twice), the salary
// panel's figures, closing, paying, reversing and paying the remainder of a month, the list's
// "Salaries Paid" following, a locked day, an edited employee, the rights, the keyboard, and
// screenshots.

#include "common/screenshots.h"
#include "attendance_page_world.h"
#include "ui/kit/message_dialog.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/employee_cards.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_figures.h"
#include "ui/staff/employee_page_rules.h"
#include "ui/staff/employee_profile_header.h"
#include "ui/staff/month_picker_dialog.h"
#include "ui/staff/salary_month_cards.h"
#include "ui/staff/salary_summary_card.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Tuesday, the last day of March 2026.
const DateTime kMarch31 = DateTime::local(2026, 3, 31, 10, 0);
// Friday. With a three-day grace period the 19th can still be marked freely from here, while the
// 10th needs a reason.
const DateTime kMarch20 = DateTime::local(2026, 3, 20, 10, 0);

// A day beyond the 31st would give an invalid QDate, so callers stay within 1 to 31.
QDate march(int day) { return QDate(2026, 3, day); }

// Returns an empty string when the button is hidden. isVisibleTo(page) asks whether it would show
// if the page did, so the answer does not depend on the window itself being on screen.
QString actionText(const EmployeeAttendancePage* page) {
  const QPushButton* button = page->salaryCard()->actionButton();
  return button->isVisibleTo(page) ? button->text() : QString();
}

// The figure home's "Salaries Paid" card shows for the default period.
double homeSalariesPaid(AttendancePageWorld& world) {
  // Goes through the state's own snapshot and not through a widget, so it checks the total
  // separately from the list's figure.
  return world.state().salaryMonthOperations.buildSalarySnapshot(QStringLiteral("all_time")).totalPaid;
}

// One long scenario whose steps build on each other: February's marks feed the close at the end,
// and March's three records decide the figures, the payment and the list's total. Adding or moving
// a mark changes the numbers expected further down.
TEST(EmployeeAttendancePage, AMonthIsMarkedThroughTheSheetsThenClosedPaidReversedAndPaidInFull) {
  // Declared before the world so that it is destroyed after it: the world is built and torn down
  // under the fixed time. The destructor also gives the real clock back when a failed ASSERT
  // leaves the test early.
  FixedClock clock(DateTime::local(2026, 2, 2, 10, 0));
  AttendancePageWorld world;
  world.startOwner();
  world.openList();
  // The answer has to be queued before the click that opens the dialog. A failed ASSERT inside the
  // handler returns only from the handler, and the test body goes on.
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* form = qobject_cast<EmployeeDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    form->nameField()->setText(QStringLiteral("Sara Ahmed"));
    form->salaryField()->setText(QStringLiteral("31000"));
    form->saveButton()->click();
  });
  QTest::mouseClick(world.list->addButton(), Qt::LeftButton);
  // The new card is the sign that the save has finished; its id is then the key for every direct
  // call on the state below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Sara Ahmed")) != nullptr; }, 5000));
  const QString id = world.row(QStringLiteral("Sara Ahmed"))->id;
  // February's weekdays present, marked day by day from the list.
  for (QDate day(2026, 2, 2); day <= QDate(2026, 2, 27); day = day.addDays(1)) {
    // Skips Saturday and Sunday. From Monday the 2nd to Friday the 27th that leaves 20 days, the
    // count the closed month shows later.
    if (day.dayOfWeek() > 5) continue;
    // markAttendanceToday takes no date, so the clock is moved to each day in turn before it is
    // marked.
    clock.set(DateTime::local(day.year(), day.month(), day.day(), 10, 0));
    runTask(world.state().attendanceOperations.markAttendanceToday(id));
  }
  // The list was opened under the February date, so it is reloaded once the clock has jumped to
  // the end of March.
  clock.set(kMarch31);
  world.list->reload();
  // The list answers this action with attendanceRequested, which the world connects to open();
  // that is what sets world.page, null until now.
  world.click(QStringLiteral("Sara Ahmed"), EmployeeActions::kOpen);
  ASSERT_NE(world.page, nullptr);
  EXPECT_EQ(world.page->titleBar()->title(), QStringLiteral("Sara Ahmed"));
  EXPECT_EQ(world.page->monthLabel()->text(), QStringLiteral("March 2026"));

  // Within the grace period: the mark sheet without a notice, and the stored value in the message.
  world.chooseInNextSheet(QStringLiteral("present"), [](AttendanceSheetDialog& sheet) {
    // The 30th has no record yet, so the sheet opens for a new mark. One day back from the 31st is
    // within the three days.
    EXPECT_FALSE(sheet.isEdit());
    EXPECT_FALSE(sheet.shownTexts().contains(
        QStringLiteral("This date is beyond the 3-day grace period. An override reason will be required.")));
  });
  // mark() would queue its own sheet answer without a check, so a step that inspects the sheet
  // queues, taps and waits by itself.
  world.tap(march(30));
  world.waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Marked Sara Ahmed as present"));
  EXPECT_EQ(world.statusShown(march(30)), QStringLiteral("present"));
  world.mark(march(31), QStringLiteral("present"));
  world.chooseInNextSheet(QStringLiteral("half_day"), [](AttendanceSheetDialog& sheet) {
    // The mark just made on the 31st turns the second visit into an edit, which also changes the
    // message from "Marked" to "Updated".
    EXPECT_TRUE(sheet.isEdit());
    EXPECT_TRUE(sheet.shownTexts().contains(QStringLiteral("Current: Present")));
  });
  world.tap(march(31));
  world.waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Updated attendance to Half Day"));
  EXPECT_EQ(world.statusShown(march(31)), QStringLiteral("half_day"));

  // Beyond the grace period: the notice, then a reason; blanks are refused and the dialog stays.
  world.chooseInNextSheet(QStringLiteral("absent"), [](AttendanceSheetDialog& sheet) {
    // The 20th lies eleven days before the 31st, well past the three days.
    EXPECT_TRUE(sheet.shownTexts().contains(
        QStringLiteral("This date is beyond the 3-day grace period. An override reason will be required.")));
  });
  // Second in the queue: the sheet takes the first answer, and the reason dialog that follows it
  // takes this one.
  world.dialogs.answerNext([&world](QDialog& dialog) {
    auto* ask = qobject_cast<OverrideReasonDialog*>(&dialog);
    ASSERT_NE(ask, nullptr);
    ask->reasonField()->setPlainText(QStringLiteral("   "));
    ask->confirmButton()->click();
    // Read while the dialog is still open, because the later success message would replace this
    // one.
    EXPECT_EQ(world.snack(), QStringLiteral("Please provide a reason"));
    EXPECT_TRUE(ask->isVisible());
    // The spaces around the words are deliberate: the stored reason is expected without them.
    ask->reasonField()->setPlainText(QStringLiteral("  Was sick "));
    ask->confirmButton()->click();
  });
  world.tap(march(20));
  world.waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Marked Sara Ahmed as absent"));
  const std::optional<AttendanceRecord> overridden =
      world.state().attendanceOperations.getAttendanceForDate(id, DateTime::local(2026, 3, 20));
  // Fatal on purpose, since the next line reads through the optional.
  ASSERT_TRUE(overridden);
  EXPECT_EQ(overridden->overrideReason, QStringLiteral("Was sick"));
  // The same status is chosen again; even so, a day beyond the grace period leads to the reason
  // dialog.
  world.chooseInNextSheet(QStringLiteral("absent"), [](AttendanceSheetDialog& sheet) {
    EXPECT_TRUE(sheet.shownTexts().contains(QStringLiteral("Overridden: Was sick")));
  });
  world.dialogs.answerNext([](QDialog& dialog) { dialog.reject(); });  // the reason asked again: cancelled
  world.tap(march(20));
  world.waitIdle();
  // Nothing left in the queue proves that the reason dialog really opened a second time; otherwise
  // its reject would still be waiting and would answer a later dialog.
  EXPECT_EQ(world.dialogs.pending(), 0);

  // A delete asks twice; Cancel in the first keeps the record.
  world.mark(march(29), QStringLiteral("leave"));
  world.chooseInNextSheet(QStringLiteral("delete"));
  // One press is enough here, because cancelling the first question means the second is never
  // asked.
  world.dialogs.pressNext(QStringLiteral("Cancel"));
  world.tap(march(29));
  world.waitIdle();
  EXPECT_EQ(world.statusShown(march(29)), QStringLiteral("leave"));
  world.chooseInNextSheet(QStringLiteral("delete"));
  // Two presses for two questions, the first with the short text "Are you sure..." and the second
  // titled "Delete Attendance?".
  world.dialogs.pressNext(QStringLiteral("Delete"));
  world.dialogs.pressNext(QStringLiteral("Delete"));
  world.tap(march(29));
  world.waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Attendance record deleted"));
  EXPECT_EQ(world.statusShown(march(29)), std::nullopt);
  // The log keeps dialogs in the order they were shown, so its last two entries are the two delete
  // questions, first and second.
  const auto& seen = world.dialogs.seen();
  EXPECT_EQ(seen[seen.size() - 2].text, QStringLiteral("Are you sure you want to delete the attendance record for Mar 29, 2026?"));
  EXPECT_EQ(seen.back().title, QStringLiteral("Delete Attendance?"));
  EXPECT_EQ(seen.back().text, QStringLiteral("Delete attendance record for Mar 29, 2026?"));
  EXPECT_EQ(world.page->summaryText(), QStringLiteral("1 1 1 0"));

  // The month's figures: the records, and the weekdays through yesterday left unmarked as absent.
  const EmployeeSalaryMonth expected = EmployeeSalaryMonth::create(id, 2026, 3, 31000, QString(),
                                                                   {.present = 1, .absent = 20, .halfDays = 1});
  // March has 22 weekdays, 21 of them through yesterday, the 30th. Taking away the marked 20th and
  // 30th leaves 19 unmarked, and the recorded absence on the 20th makes 20. The 29th is a Sunday,
  // so deleting its record adds no absence. The amount comes from the same create() calculation,
  // not from a typed number.
  EXPECT_EQ(world.page->salaryCard()->figuresText(),
            QStringLiteral("March 2026 | Pending | 1 | 20 | 1 | Rs. 31000.00 | ") +
                AttendancePageRules::money(expected.calculatedSalary));
  EXPECT_EQ(world.list->figures()->paidText(), QStringLiteral("0"));

  // Paid on the month's last day: the panel shows the paid sheet, and the list's figure follows.
  // The badge's look follows its status on the card as shown: orange words while pending, green
  // once paid.
  const auto badgeWords = [&world] {
    // Read afresh at each call, so the one lambda serves both before and after the payment.
    return world.page->salaryCard()->statusBadge()->palette().color(QPalette::WindowText).rgba();
  };
  EXPECT_EQ(badgeWords(), theme_colors::kOnHalfDayTint);
  // The same button pays, pays the remainder and reverses, so its text is asserted before the
  // click to be sure which action is pressed.
  ASSERT_EQ(actionText(world.page), QStringLiteral("Pay Salary"));
  QTest::mouseClick(world.page->salaryCard()->actionButton(), Qt::LeftButton);
  world.waitIdle();
  // A copy taken at this moment. It does not follow later changes, so it is read again after each
  // step whose result matters.
  std::optional<EmployeeSalaryMonth> stored = world.state().salaryMonthOperations.getSalaryMonth(id, 2026, 3);
  ASSERT_TRUE(stored);
  EXPECT_EQ(world.snack(), AttendancePageRules::paidMessage(stored->calculatedSalary));
  EXPECT_EQ(stored->status, "paid");
  EXPECT_EQ(world.page->salaryCard()->statusBadge()->text(), QStringLiteral("Paid"));
  EXPECT_EQ(badgeWords(), theme_colors::kOnPresentTint);
  EXPECT_EQ(actionText(world.page), QStringLiteral("Reverse Payment"));
  // The list shows a whole number, while the home total below is compared as the unrounded amount.
  EXPECT_EQ(world.list->figures()->paidText(), EmployeePageRules::wholeNumber(stored->calculatedSalary));
  EXPECT_EQ(homeSalariesPaid(world), stored->calculatedSalary);

  // Reversed: back to the live sheet and "Pay Salary". The question's "Yes" is orange.
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* question = qobject_cast<MessageDialog*>(&dialog);
    ASSERT_NE(question, nullptr);
    QPushButton* yes = nullptr;
    // The button is found by its text; if none matches, the pointer stays null and the ASSERT
    // stops the handler before the grab.
    for (QPushButton* button : question->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("Yes")) yes = button;
    ASSERT_NE(yes, nullptr);
    // Its word is drawn in orange: strong red, little blue.
    const QImage drawn = yes->grab().toImage();
    int orange = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        // All three limits must hold. White (255, 255, 255) fails on green and blue, and black
        // fails on red, so neither background nor plain dark text is counted. Asking for more than
        // ten pixels leaves room for blended letter edges.
        orange += pixel.red() > 180 && pixel.green() < 140 && pixel.blue() < 60 ? 1 : 0;
      }
    EXPECT_GT(orange, 10);
    // Taken before "Yes" is pressed, while the question is still open.
    saveScreenshot(*question, QStringLiteral("staff"), QStringLiteral("salary_reverse_question"));
    ASSERT_TRUE(question->press(QStringLiteral("Yes")));
  });
  QTest::mouseClick(world.page->salaryCard()->actionButton(), Qt::LeftButton);
  world.waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Payment reversed successfully"));
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Reverse Payment?"));
  EXPECT_EQ(actionText(world.page), QStringLiteral("Pay Salary"));
  EXPECT_EQ(world.list->figures()->paidText(), QStringLiteral("0"));
  EXPECT_EQ(homeSalariesPaid(world), 0.0);

  // Partly paid elsewhere: "Pay Remaining" pays exactly what remains.
  runTask(world.state().salaryMonthOperations.recordSalaryPayment(stored->salaryMonthId, 1000));
  // The 1000 was recorded on the state and not through the page, so the checks below also show
  // that the page and the list follow changes they did not start.
  stored = world.state().salaryMonthOperations.getSalaryMonth(id, 2026, 3);
  EXPECT_EQ(actionText(world.page), AttendancePageRules::payRemainingLabel(*stored));
  EXPECT_EQ(world.list->figures()->paidText(), QStringLiteral("1000"));
  EXPECT_EQ(homeSalariesPaid(world), 1000.0);
  QTest::mouseClick(world.page->salaryCard()->actionButton(), Qt::LeftButton);
  world.waitIdle();
  // stored still holds the values from before the click, so remainingAmount() is what was due at
  // that time. Reading the record again first would make this expectation wrong.
  EXPECT_EQ(world.snack(), AttendancePageRules::paidRemainingMessage(stored->remainingAmount()));
  stored = world.state().salaryMonthOperations.getSalaryMonth(id, 2026, 3);
  EXPECT_EQ(stored->status, "paid");
  EXPECT_EQ(stored->paidAmount, stored->calculatedSalary);
  EXPECT_EQ(world.list->figures()->paidText(), EmployeePageRules::wholeNumber(stored->calculatedSalary));
  EXPECT_EQ(homeSalariesPaid(world), stored->calculatedSalary);

  // February has no sheet yet: no panel, and "Close Month" stores it.
  QTest::mouseClick(world.page->previousButton(), Qt::LeftButton);
  EXPECT_EQ(world.page->monthLabel()->text(), QStringLiteral("February 2026"));
  // The open current month gets a live sheet, but an earlier month shows the panel only once its
  // sheet is stored.
  EXPECT_FALSE(world.page->salaryCard()->isVisibleTo(world.page));
  EXPECT_EQ(world.page->pastMonths()->message(), QStringLiteral("No closed salary months yet"));
  ASSERT_TRUE(world.page->closeMonthButton()->isVisibleTo(world.page));
  world.dialogs.pressNext(QStringLiteral("Close Month"));
  QTest::mouseClick(world.page->closeMonthButton(), Qt::LeftButton);
  world.waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Salary month closed successfully"));
  EXPECT_EQ(world.dialogs.seen().back().text,
            QStringLiteral("This will calculate salary for February 2026. Make sure all attendance is marked before "
                           "closing."));
  EXPECT_FALSE(world.page->closeMonthButton()->isVisibleTo(world.page));
  // The 20 is the weekdays marked at the start. Only the beginning is compared, which leaves the
  // amounts out.
  EXPECT_TRUE(world.page->salaryCard()->figuresText().startsWith(QStringLiteral("February 2026 | Pending | 20 | 0 | 0")));
  EXPECT_EQ(actionText(world.page), QStringLiteral("Pay Salary"));
  // Its card in the past months offers "Pending Payment", which pays it whole.
  const RecordCard* february = world.row(QStringLiteral("February 2026"));
  ASSERT_NE(february, nullptr);
  EXPECT_EQ(PageWorld::badge(february), QStringLiteral("Pending"));
  world.click(QStringLiteral("February 2026"), SalaryMonthActions::kPayPending);
  world.waitIdle();
  // The card is looked up again and not read through february, so the check does not rely on the
  // old card outliving the update.
  EXPECT_EQ(PageWorld::badge(world.row(QStringLiteral("February 2026"))), QStringLiteral("Paid"));
  // The panel still shows February, so a payment made from the card below must change its button
  // too.
  EXPECT_EQ(actionText(world.page), QStringLiteral("Reverse Payment"));
  EXPECT_EQ(world.row(QStringLiteral("March 2026")), nullptr);  // the current month is never past
  // A past month's payment is not this month's.
  EXPECT_EQ(world.list->figures()->paidText(), EmployeePageRules::wholeNumber(stored->calculatedSalary));

  // The next-month arrow stops at the current month.
  QTest::mouseClick(world.page->nextButton(), Qt::LeftButton);
  // The first click goes from February to March; this second one must change nothing.
  QTest::mouseClick(world.page->nextButton(), Qt::LeftButton);
  EXPECT_EQ(world.page->monthLabel()->text(), QStringLiteral("March 2026"));
}

// Covers the refusals: a locked record, a cancelled reason, a future day and a day before joining.
// Each must leave the shown status as it was.
TEST(EmployeeAttendancePage, ALockedDayRefusesItsChangeAndADayThatCannotBeMarkedSaysWhy) {
  FixedClock clock(kMarch20);
  AttendancePageWorld world;
  world.startOwner();
  const Employee ali = world.hire(QStringLiteral("Ali"), march(5));
  world.open(ali);
  // Yesterday, so no reason dialog follows and the single queued answer in mark() is enough.
  world.mark(march(19), QStringLiteral("present"));
  AttendanceRecord locked = *world.state().attendanceOperations.getAttendanceForDate(ali.employeeId, DateTime::local(2026, 3, 19));
  locked.isLocked = true;
  // The lock is set on a copy, so it has to be written back both to the store and to the records
  // held in memory; otherwise the two would disagree. The loop takes references so that the
  // assignment reaches the held list.
  world.services.store.upsertAttendanceRecord(locked);
  for (AttendanceRecord& held : world.state().attendanceRecords)
    if (held.attendanceId == locked.attendanceId) held = locked;

  // The sheet still opens for a locked day; the refusal comes on saving and is shown as a message.
  world.mark(march(19), QStringLiteral("absent"));
  EXPECT_EQ(world.snack(), QStringLiteral("Error: Invalid argument(s): This attendance record is locked and cannot be "
                                          "modified"));
  EXPECT_EQ(world.snackBars->current()->background, QColor::fromRgb(0xFFD32F2F));
  EXPECT_EQ(world.statusShown(march(19)), QStringLiteral("present"));

  // Cancelling the reason saves nothing.
  world.chooseInNextSheet(QStringLiteral("present"));
  // The 10th is ten days back, so the chosen status leads on to the reason dialog, which this
  // answer rejects.
  world.dialogs.answerNext([](QDialog& dialog) { dialog.reject(); });
  world.tap(march(10));
  world.waitIdle();
  EXPECT_EQ(world.statusShown(march(10)), std::nullopt);

  // A future day and a day before joining take no tap; asked all the same, they say why.
  const std::size_t before = world.dialogs.seen().size();
  // The 21st is tomorrow and the 4th is the day before Ali joined. No answer is queued, because no
  // dialog may open.
  world.tap(march(21));
  world.tap(march(4));
  EXPECT_EQ(world.dialogs.seen().size(), before);
  // Calling the page directly goes round the calendar, which ignores such taps, and reaches the
  // page's own check.
  runTask(world.page->onDateTapped(march(21)));
  EXPECT_EQ(world.snack(), QStringLiteral("Cannot mark attendance for future dates"));
  runTask(world.page->onDateTapped(march(4)));
  // The message writes day before month: 5/3/2026 is the 5th of March.
  EXPECT_EQ(world.snack(), QStringLiteral("Employee joined on 5/3/2026"));
  EXPECT_EQ(world.dialogs.seen().size(), before);
}

// The page is opened with a copy of the employee, so its title, header and salary sheet go stale
// unless it reads the record again after an edit.
TEST(EmployeeAttendancePage, AnEditedEmployeeIsReadAgainByItsId) {
  FixedClock clock(kMarch20);
  AttendancePageWorld world;
  world.startOwner();
  const Employee ali = world.hire(QStringLiteral("Ali"), march(2), 30000);
  world.open(ali);
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* form = qobject_cast<EmployeeDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    form->nameField()->setText(QStringLiteral("Ali Raza"));
    form->salaryField()->setText(QStringLiteral("45000"));
    form->saveButton()->click();
  });
  QTest::mouseClick(world.page->editButton(), Qt::LeftButton);
  world.waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Employee updated"));
  EXPECT_EQ(world.page->titleBar()->title(), QStringLiteral("Ali Raza"));
  EXPECT_EQ(world.page->header()->nameText(), QStringLiteral("Ali Raza"));
  EXPECT_EQ(world.page->header()->salaryText(), QStringLiteral("45000 / month"));
  // The live sheet counts with the new salary.
  EXPECT_EQ(world.page->shownSheet()->monthlySalary, 45000);

  // An edit made elsewhere shows too, and the page's next edit starts from it.
  const Employee stored = *world.state().employeeOperations.getEmployeeById(ali.employeeId);
  // The salary is passed unchanged at 45000, so only the name and the phone differ.
  runTask(world.state().employeeOperations.updateEmployee(stored.copyWith(QStringLiteral("Ali R."), QStringLiteral("0300"), 45000)));
  EXPECT_EQ(world.page->titleBar()->title(), QStringLiteral("Ali R."));
  // This is the employee the page now holds; a stale one would put the old name and phone back at
  // the next save.
  EXPECT_EQ(world.page->employee().phone, QStringLiteral("0300"));
}

// Checks the rights twice: the controls are hidden or disabled, and a direct call that skips them
// still stores nothing.
TEST(EmployeeAttendancePage, ASessionWithoutTheRightsSeesTheMonthButChangesNothing) {
  FixedClock clock(kMarch31);
  AttendancePageWorld world;
  world.startStaff({QStringLiteral("employees.view")});
  // Written straight to the store and not through hire(), which would add the employee with this
  // session's view-only right.
  Employee held = Employee::create(QStringLiteral("Ali"), PageWorld::kOwner, std::nullopt, 1000);
  held.joinDate = DateTime::local(2026, 1, 1);
  world.services.store.upsertEmployee(held);
  AttendanceRecord present = AttendanceRecord::create(held.employeeId, std::nullopt, PageWorld::kOwner,
                                                      DateTime::local(2026, 3, 30), QStringLiteral("present"),
                                                      QStringLiteral("admin"));
  world.services.store.upsertAttendanceRecord(present);
  // The state does not yet hold what was put in the store; it has to be loaded before the page
  // opens.
  runTask(world.state().refreshLocalState());
  world.open(held);
  EXPECT_FALSE(world.page->editButton()->isVisibleTo(world.page));
  EXPECT_FALSE(world.page->closeMonthButton()->isVisibleTo(world.page));
  EXPECT_FALSE(world.page->calendar()->tapsEnabled());
  // The click is really sent to the day's box, so an empty dialog log shows that the calendar
  // ignored it.
  world.tap(march(30));
  EXPECT_TRUE(world.dialogs.seen().empty());
  ASSERT_EQ(actionText(world.page), QStringLiteral("Pay Salary"));
  EXPECT_FALSE(world.page->salaryCard()->actionButton()->isEnabled());
  // Skips the disabled button and calls the payment itself. The missing salary month afterwards
  // shows that the page or the state refused it.
  runTask(world.page->paySalary());
  EXPECT_FALSE(world.state().salaryMonthOperations.getSalaryMonth(held.employeeId, 2026, 3).has_value());
}

// Days are chosen with the arrow keys and Return opens the sheet, so the calendar needs the focus
// first.
TEST(EmployeeAttendancePage, TheKeyboardChoosesADayAndMarksIt) {
  FixedClock clock(kMarch20);
  AttendancePageWorld world;
  world.startOwner();
  const Employee ali = world.hire(QStringLiteral("Ali"), march(2));
  world.open(ali);
  AttendanceCalendar* calendar = world.page->calendar();
  calendar->setFocus();
  EXPECT_EQ(calendar->currentDay(), march(20));  // today
  // Left goes from the 20th to the 19th, Up a week back to the 12th, and Down returns to the 19th.
  // The join date of March 2 keeps every stop on a day that can be marked.
  QTest::keyClick(calendar, Qt::Key_Left);
  QTest::keyClick(calendar, Qt::Key_Up);
  QTest::keyClick(calendar, Qt::Key_Down);
  EXPECT_EQ(calendar->currentDay(), march(19));
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* sheet = qobject_cast<AttendanceSheetDialog*>(&dialog);
    ASSERT_NE(sheet, nullptr);
    // value(1) gives an empty string when the list is too short, so a missing date line fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(sheet->shownTexts().value(1), QStringLiteral("Thursday, Mar 19, 2026"));
    QTest::keyClick(sheet->statusButton(QStringLiteral("leave")), Qt::Key_Return);
  });
  QTest::keyClick(calendar, Qt::Key_Return);
  world.waitIdle();
  EXPECT_EQ(world.statusShown(march(19)), QStringLiteral("leave"));
  // Ctrl+PageUp shows the month before.
  QTest::keyClick(calendar, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(world.page->monthLabel()->text(), QStringLiteral("February 2026"));
}

// The picker runs from January 2024 to the current month. Ali joined in March 2026 and July 2024
// can still be chosen, so the join date does not limit it.
TEST(EmployeeAttendancePage, ThePickerShowsAMonthWithinItsRange) {
  FixedClock clock(kMarch20);
  AttendancePageWorld world;
  world.startOwner();
  world.open(world.hire(QStringLiteral("Ali"), march(2)));
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* picker = qobject_cast<MonthPickerDialog*>(&dialog);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->yearLabel()->text(), QStringLiteral("2026"));
    EXPECT_FALSE(picker->nextYearButton()->isEnabled());
    // Tiles count from zero: 2 is March, 3 is April and 6 is July.
    EXPECT_TRUE(picker->monthTiles()[2]->isEnabled());   // March
    EXPECT_FALSE(picker->monthTiles()[3]->isEnabled());  // April lies ahead
    // Two steps back, 2026 to 2025 to 2024, where the button must then be disabled.
    picker->previousYearButton()->click();
    picker->previousYearButton()->click();
    EXPECT_EQ(picker->yearLabel()->text(), QStringLiteral("2024"));
    EXPECT_FALSE(picker->previousYearButton()->isEnabled());
    EXPECT_TRUE(picker->monthTiles()[0]->isEnabled());
    picker->monthTiles()[6]->click();
    // Clicking a tile only selects the month; the choice is confirmed here.
    picker->selectButton()->click();
  });
  QTest::mouseClick(world.page->monthPickerButton(), Qt::LeftButton);
  world.waitIdle();
  EXPECT_EQ(world.page->monthLabel()->text(), QStringLiteral("July 2024"));
  // Cancel leaves the shown month.
  world.dialogs.escapeNext();
  QTest::mouseClick(world.page->monthPickerButton(), Qt::LeftButton);
  world.waitIdle();
  EXPECT_EQ(world.page->monthLabel()->text(), QStringLiteral("July 2024"));
}

// Fills a month with varied marks, then saves the page at three sizes and each dialog once. The
// dialogs are cancelled at the end of each path, so the data stays as set up.
TEST(EmployeeAttendancePage, Screenshots) {
  FixedClock clock(kMarch31);
  AttendancePageWorld world;
  world.startOwner();
  Employee sara = world.hire(QStringLiteral("Sara Ahmed"), QDate(2026, 2, 16), 31000);
  const char* statuses[] = {"present", "present", "half_day", "present", "leave", "present", "absent"};
  // Counts marked days, not calendar days: Sundays are skipped before it advances. March 2 to 5
  // thus get present, present, half day and present, so the 5th has a record for the edit sheet
  // below.
  int next = 0;
  for (QDate day = march(2); day <= march(31); day = day.addDays(1)) {
    if (day.dayOfWeek() == 7) continue;
    // Three days back from the 31st is the 28th, so the 2nd to the 27th carry a reason and the
    // later days pass none.
    const bool beyondGrace = day < march(28);
    runTask(world.state().attendanceOperations.markAttendanceForDate(
        DateTime::local(2026, 3, day.day()), sara.employeeId, QString::fromLatin1(statuses[next++ % 7]),
        beyondGrace ? std::optional<QString>(QStringLiteral("Marked from the paper register")) : std::nullopt));
  }
  // The month comes before the year here, the reverse of getSalaryMonth. Closing February also
  // provides the past-month card whose details are opened at the end.
  runTask(world.state().salaryMonthOperations.closeSalaryMonth(sara.employeeId, 2, 2026));
  world.openList();
  world.open(sara);
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    // Lets the event loop run briefly so that the new size is laid out and painted before the
    // picture is taken.
    QTest::qWait(20);
    EXPECT_FALSE(saveScreenshot(world.window, QStringLiteral("staff"),
                                QStringLiteral("attendance_%1x%2").arg(size.width()).arg(size.height()))
                     .isNull());
    EXPECT_FALSE(saveScreenshot(*world.page->salaryCard(), QStringLiteral("staff"),
                                QStringLiteral("salary_panel_%1x%2").arg(size.width()).arg(size.height()))
                     .isNull());
  }
  world.window.resize(800, 600);
  const auto shoot = [&world](const QString& name) {
    // The name is captured by value because the handler runs later, when shoot() has returned and
    // its parameter may be gone.
    world.dialogs.answerNext([name](QDialog& dialog) {
      QTest::qWait(20);
      EXPECT_FALSE(saveScreenshot(dialog, QStringLiteral("staff"), name).isNull());
      dialog.reject();
    });
  };
  // The check runs before the status is pressed, so the sheet is still open for its picture.
  world.chooseInNextSheet(QStringLiteral("present"), [](AttendanceSheetDialog& sheet) {
    QTest::qWait(20);
    saveScreenshot(sheet, QStringLiteral("staff"), QStringLiteral("attendance_mark_sheet"));
  });
  shoot(QStringLiteral("attendance_override_dialog"));
  // March 1 is a Sunday without a record and beyond the grace period, so one tap gives both the
  // mark sheet and the reason dialog. Rejecting the latter stores nothing.
  world.tap(march(1));
  world.waitIdle();
  world.chooseInNextSheet(QStringLiteral("delete"), [](AttendanceSheetDialog& sheet) {
    QTest::qWait(20);
    saveScreenshot(sheet, QStringLiteral("staff"), QStringLiteral("attendance_edit_sheet"));
  });
  world.dialogs.answerNext([](QDialog& dialog) {
    QTest::qWait(20);
    saveScreenshot(dialog, QStringLiteral("staff"), QStringLiteral("attendance_delete_confirmation"));
    // Accepting the first question is what brings up the second, which shoot() pictures and then
    // rejects, so the record of the 5th stays.
    qobject_cast<MessageDialog*>(&dialog)->press(QStringLiteral("Delete"));
  });
  shoot(QStringLiteral("attendance_delete_confirmation_second"));
  world.tap(march(5));
  world.waitIdle();
  shoot(QStringLiteral("month_picker"));
  QTest::mouseClick(world.page->monthPickerButton(), Qt::LeftButton);
  world.waitIdle();
  shoot(QStringLiteral("salary_month_details"));
  // The details dialog uses the answer queued just above; the card exists because February was
  // closed during the setup.
  world.click(QStringLiteral("February 2026"), SalaryMonthActions::kDetails);
  world.waitIdle();
}

}  // namespace
