#pragma once

// One employee's attendance and salary: who the employee is, one calendar month at a time with
// its painted calendar (marked, changed and deleted through the marking sheets), the month's
// salary sheet with its payment actions, the month's attendance summary and the employee's past
// salary months.
//
// The page reads the business state and changes it only through its operations. It follows the
// employees counter, which every employee, attendance and salary write raises, and each refresh
// reads the employee again by id (an edit made here or elsewhere shows at once) and the clock
// (today, the live sheet and the month's end follow the date). A refusal shows as "Error: " and
// the refusal on red; a page closed before its operation ends shows nothing.
//
// The marking flows are in attendance_marking_flows.cpp, the salary flows in
// salary_panel_flows.cpp.

#include "records/attendance_record.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"
#include "ui/staff/salary_month_cards.h"

#include <QDate>

class AttendanceCalendar;
class AttendanceStatItems;
class CalendarLegend;
class EmployeeDialog;
class EmployeeProfileHeader;
class PageTitleBar;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class RecordListPanel;
class SalarySummaryCard;

class EmployeeAttendancePage : public Page {
  Q_OBJECT

public:
  using Services = PageServices;

  EmployeeAttendancePage(Services services, const Employee& employee, QWidget* parent = nullptr);

  // Month steps: next stops at the current month; previous has no limit.
  void showNextMonth();
  void showPreviousMonth();
  // Shows the month of `day`.
  void showMonth(const QDate& day);
  QDate shownMonth() const { return shownMonth_; }
  // Reads everything again (F5).
  void reload();

  // The page's operations, as its controls run them.
  Task<> showMonthPicker();
  Task<> onDateTapped(QDate day);
  Task<> editEmployee();
  Task<> closeSalaryMonth();
  Task<> paySalary();
  Task<> payRemaining();
  Task<> reversePayment();
  Task<> payPastMonth(QString salaryMonthId);
  Task<> showSalaryMonthDetails(QString salaryMonthId);

  const Employee& employee() const { return employee_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  AttendanceCalendar* calendar() const { return calendar_; }
  SalarySummaryCard* salaryCard() const { return salaryCard_; }
  QLabel* monthLabel() const { return monthLabel_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* monthPickerButton() const { return pick_; }
  QToolButton* editButton() const { return edit_; }
  QToolButton* closeMonthButton() const { return closeMonth_; }
  RecordListPanel* pastMonths() const { return pastMonths_; }
  EmployeeProfileHeader* header() const { return header_; }
  // "present absent half-day leave" counts of the summary.
  QString summaryText() const;
  // The sheet the salary panel shows, if any.
  const std::optional<EmployeeSalaryMonth>& shownSheet() const { return shownSheet_; }

signals:
  void closeRequested();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // The page's two panes: the profile, month, salary and summary; the calendar, legend and past
  // months.
  QWidget* buildProfilePane(QWidget* content);
  QWidget* buildCalendarPane(QWidget* content);
  void refresh();
  void refreshLayout();
  void refreshPastMonthsHeight();
  void fitScrolledContent();
  RecordListModel::Rows pastMonthRows() const;
  void actOnPastMonth(const QString& salaryMonthId, const QString& action);
  QWidget* buildMonthNavigation();
  Task<> pickerFlow();

  // Marking (attendance_marking_flows.cpp).
  Task<> tapFlow(QDate day);
  Task<> sheetFlow(QDate day, std::optional<AttendanceRecord> record, bool requiresOverride);
  // The override reason, or none when the dialog was cancelled.
  Task<std::optional<QString>> askOverrideReason();
  Task<> saveMark(QDate day, QString status, std::optional<QString> reason);
  Task<> saveUpdate(AttendanceRecord record, QString status, std::optional<QString> reason);
  Task<> deleteFlow(AttendanceRecord record);

  // Salary (salary_panel_flows.cpp).
  Task<> payFlow(int year, int month, bool remainderOnly);
  // The stored sheet of the month, closed (stored) first when there is none.
  Task<EmployeeSalaryMonth> storedSheet(int year, int month);
  Task<> reverseFlow(int year, int month);
  Task<> closeFlow(int year, int month);
  Task<> editFlow();
  Task<> saveEmployeeFromDialog(EmployeeDialog* dialog);

  static QString refusalMessage(const std::exception& error);
  void showRefusal(const QString& text);
  // `colour`: the message's background (none: the default).
  void showMessage(const QString& text, std::optional<QRgb> colour = std::nullopt);

  Services s_;
  const QString employeeId_;
  Employee employee_;
  QDate shownMonth_;
  std::optional<EmployeeSalaryMonth> shownSheet_;
  const SalaryMonthCardIcons icons_;

  PageTitleBar* titleBar_;
  QToolButton* pick_;
  QToolButton* edit_;
  QToolButton* closeMonth_;
  QScrollArea* scroll_;
  QBoxLayout* columns_;
  QWidget* left_;
  QWidget* right_;
  EmployeeProfileHeader* header_;
  QLabel* monthLabel_;
  QToolButton* previous_;
  QToolButton* next_;
  SalarySummaryCard* salaryCard_;
  AttendanceStatItems* stats_;
  AttendanceCalendar* calendar_;
  CalendarLegend* legend_;
  RecordListModel* pastModel_;
  RecordListPanel* pastMonths_;
};
