/*
 * Keeps the wording of the attendance screens in one place as named constants. Some are whole
 * texts, while others are prefixes or suffixes that the using code joins to a name, date, label or
 * amount, so their spaces at the ends matter. The constants are inline, which gives the program
 * one object for each instead of one per including file.
 */
#pragma once

// Every word the attendance page, its marking dialogs and its salary panel show.

#include <QString>

namespace AttendanceTexts {

inline const QString kEditEmployee = QStringLiteral("Edit Employee");
inline const QString kCloseMonth = QStringLiteral("Close Month");
inline const QString kSelectMonth = QStringLiteral("Select Month");
inline const QString kPreviousMonth = QStringLiteral("Previous month");
inline const QString kNextMonth = QStringLiteral("Next month");
// A suffix: the leading space separates it from the text before it.
inline const QString kPerMonth = QStringLiteral(" / month");
// Ends in a space because a date follows, as in "Joined: Mar 7, 2025".
inline const QString kJoinedPrefix = QStringLiteral("Joined: ");
// The summary counts the marked days alone; the salary card's absences add the unmarked weekdays.
inline const QString kSummaryTitle = QStringLiteral("Attendance Summary (marked days)");
inline const QString kUnmarkedAbsent = QStringLiteral("Absent includes unmarked weekdays");
inline const QString kPastMonthsTitle = QStringLiteral("Past Salary Months");
// The page gives this text to its past months list both for no records and for no match.
inline const QString kNoPastMonths = QStringLiteral("No closed salary months yet");
// Set as the calendar's accessible name, so it is worded for screen readers.
inline const QString kCalendarName = QStringLiteral("Attendance calendar");

// The legend measures this label and the next to wrap its lines, so a longer wording can add a
// line and make the legend taller.
inline const QString kBeforeJoin = QStringLiteral("Before Join");
inline const QString kNeedsOverride = QStringLiteral("Needs Override");

// Serves as both the window title and the heading of the sheet, as kEditAttendance does for a day
// with a record.
inline const QString kMarkAttendance = QStringLiteral("Mark Attendance");
inline const QString kEditAttendance = QStringLiteral("Edit Attendance");
// The length of the grace period is written out here and again in kOverrideExplain; the sheet
// receives the decision as a flag, so a change to the period has to be carried into both sentences
// by hand.
inline const QString kGraceNotice =
    QStringLiteral("This date is beyond the 3-day grace period. An override reason will be required.");
// Joined directly to the stored reason: "Overridden: " and "Was sick" give "Overridden: Was sick".
inline const QString kOverriddenPrefix = QStringLiteral("Overridden: ");
inline const QString kCurrentPrefix = QStringLiteral("Current: ");
inline const QString kChangeTo = QStringLiteral("Change to:");
// Serves as tooltip and accessible name, because the delete button has an icon and no caption.
inline const QString kDeleteTip = QStringLiteral("Delete attendance");

inline const QString kOverrideTitle = QStringLiteral("Admin Override Required");
inline const QString kOverrideExplain = QStringLiteral("This date is beyond the 3-day grace period for attendance marking.");
inline const QString kOverrideAsk = QStringLiteral("Please provide a reason for this override:");
inline const QString kOverrideHint = QStringLiteral("e.g., Employee was sick, System error, etc.");
inline const QString kConfirmOverride = QStringLiteral("Confirm Override");
inline const QString kProvideReason = QStringLiteral("Please provide a reason");

inline const QString kDeleteTitle = QStringLiteral("Delete Attendance");
inline const QString kDeleteSecondTitle = QStringLiteral("Delete Attendance?");
inline const QString kDeleted = QStringLiteral("Attendance record deleted");
inline const QString kCannotMark = QStringLiteral("Cannot mark attendance for this date");

inline const QString kPaySalary = QStringLiteral("Pay Salary");
// The amount follows the sign without a space, as in "Pay Remaining ₹400"; amounts formatted by
// money() start with "Rs. " instead.
inline const QString kPayRemainingPrefix = QStringLiteral("Pay Remaining ₹");
inline const QString kReversePayment = QStringLiteral("Reverse Payment");
// A month counts as ended from its last day on, so March opens for payment on March 31 and not on
// April 1.
inline const QString kPaymentLocked = QStringLiteral("Payment locked until month ends");
inline const QString kPendingPayment = QStringLiteral("Pending Payment");
inline const QString kMonthlySalary = QStringLiteral("Monthly Salary");
inline const QString kCalculatedSalary = QStringLiteral("Calculated Salary");
inline const QString kPaidAmount = QStringLiteral("Paid Amount");
inline const QString kRemaining = QStringLiteral("Remaining");
inline const QString kReverseTitle = QStringLiteral("Reverse Payment?");
inline const QString kReverseQuestion = QStringLiteral("This will reset all payment for this month. Are you sure?");
inline const QString kNoPaymentYet = QStringLiteral("No payment recorded for this month yet");
inline const QString kReversed = QStringLiteral("Payment reversed successfully");
inline const QString kCloseTitle = QStringLiteral("Close Salary Month?");
inline const QString kMonthClosed = QStringLiteral("Salary month closed successfully");
inline const QString kEmployeeUpdated = QStringLiteral("Employee updated");
inline const QString kTotalSalaryPrefix = QStringLiteral("Total Salary: ");

// Wording for display: StatusLook keeps a status's value apart from its label, and the sheet's
// buttons are named and looked up by the value.
inline const QString kPresent = QStringLiteral("Present");
inline const QString kAbsent = QStringLiteral("Absent");
inline const QString kHalfDay = QStringLiteral("Half Day");
inline const QString kHalf = QStringLiteral("Half");
inline const QString kLeave = QStringLiteral("Leave");

inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kDelete = QStringLiteral("Delete");
inline const QString kNo = QStringLiteral("No");
inline const QString kYes = QStringLiteral("Yes");
inline const QString kClose = QStringLiteral("Close");
inline const QString kSelect = QStringLiteral("Select");
// refusalMessage puts this in front of the text of a refused operation.
inline const QString kErrorPrefix = QStringLiteral("Error: ");

}  // namespace AttendanceTexts
