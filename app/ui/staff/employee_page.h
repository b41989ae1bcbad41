#pragma once

// The staff module's page: the active employees as painted cards (EmployeeCards) ordered by name,
// the search by name or phone in the title bar, and three figures above the list (employees,
// present today, salaries paid this month). An employee is added, edited and deleted here, and
// marked present for today with one press on its card.
//
// Every change is an operation of the business state, run one at a time (runBusy); a refusal is
// shown as "Error: " and the refusal in full on red. The list and the figures follow the
// employees counter, which every employee, attendance and salary write raises, so the search,
// the current card and the scroll position stay.

#include "records/employee.h"
#include "ui/kit/record_list_page.h"
#include "ui/staff/employee_cards.h"

class EmployeeDialog;
class EmployeeFigures;
class QHBoxLayout;

class EmployeePage : public RecordListPage {
  Q_OBJECT

public:
  using Services = PageServices;

  explicit EmployeePage(Services services, QWidget* parent = nullptr);

  // The page's operations, as its controls run them.
  Task<> addEmployee();
  Task<> editEmployee(QString employeeId);
  Task<> deleteEmployee(QString employeeId);
  Task<> markPresent(QString employeeId);
  // Reads the list and the figures again (the Refresh button, F5): "today" moves on at midnight.
  void reload();

  RecordListPanel* employeeList() const { return recordList(); }
  EmployeeFigures* figures() const { return figures_; }

signals:
  // The employee's attendance and salary page is asked for (a click on the card, or Enter).
  void attendanceRequested(const Employee& employee);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  RecordListModel::Rows rows() const override;
  void act(const QString& employeeId, const QString& action) override;
  Task<> addRecord() override { return addEmployee(); }
  void search(const QString& text) override;
  void refreshControls() override;
  // The live employee, when the page is free and the session holds `permission`.
  std::optional<Employee> employeeToChange(const QString& employeeId, const QString& permission) const;
  // The cards in 1, 2 or 3 columns by the body's width.
  void layOutCards();
  void refreshFigures();
  Task<> dialogFlow(std::optional<Employee> editing);
  Task<> saveFromDialog(EmployeeDialog* dialog, std::optional<Employee> editing);
  Task<> deleteFlow(Employee employee);
  Task<> markFlow(Employee employee);
  // "Error: " and the refusal in full ("Bad state: Permission denied: employees.create").
  static QString refusalMessage(const std::exception& error);
  void showRefusal(const QString& text);
  void showDone(const QString& text, bool green = false);

  const EmployeeCardIcons icons_;
  EmployeeFigures* figures_;
  QHBoxLayout* figuresRow_;
};
