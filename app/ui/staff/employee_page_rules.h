#pragma once

// The employee list's and the employee dialog's decisions, without widgets: the search rule, the
// card's lines, the salary field's input rule, what a save hands to the business state, and the
// texts of the confirmations and outcomes.

#include "records/employee.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace EmployeePageRules {

// The search as matched: lower-cased, blanks kept, so " al" does not match "Ali".
QString searchQuery(const QString& typed);
// What the search matches: the name and the phone, lower-cased.
QStringList searchKeysOf(const Employee& employee);

// The phone as stored, or "No phone" when there is none.
QString phoneLine(const Employee& employee);
// "Salary: 15000": the monthly salary rounded to a whole number, halves away from zero.
QString salaryLine(double monthlySalary);
// A whole number, halves away from zero, no grouping ("Salaries Paid").
QString wholeNumber(double value);

// The card columns of the list at the body's width: 3 from 1100, 2 from 800, else 1.
int cardColumns(double bodyWidth);
// A grid card's height, the spacing to the next row excluded.
inline constexpr int kGridCardHeight = 154;
// The widest the page's body grows; wider windows centre it.
inline constexpr int kMostBodyWidth = 1600;

// A run of days of one month as the figures counted over it name it: "Mar 1–20", "Mar 20" for a
// single day; empty when `first` is after `last` (no day counted).
QString dayRunLabel(const QDate& first, const QDate& last);

// The salary field's text after an edit: its longest leading part of digits, at most one point
// and at most two digits after it ("12.345" -> "12.34", "1,500" -> "1").
QString salaryInput(const QString& typed);
// Whether an edit of the salary field brought a minus sign, which the field does not take.
bool typedMinus(const QString& typed);
// The salary field's starting text when editing: the shortest decimal that reads back as the
// salary, with ".0" for a whole number (15000 -> "15000.0").
QString salaryStartText(double monthlySalary);

// What the dialog hands over when its fields are filled.
struct EmployeeEntry {
  QString name;
  std::optional<QString> phone;
  double monthlySalary = 0;
  bool operator==(const EmployeeEntry&) const = default;
};
// The typed fields as an entry: the name and phone trimmed (a blank phone is none), the salary
// read as a number; nothing when the name is blank or the salary is not above 0.
std::optional<EmployeeEntry> entryOf(const QString& name, const QString& phone, const QString& salary);

// The delete confirmation's question: deleting an employee takes the employee's attendance and
// salary months with it, and the question says so.
QString deleteQuestion(const QString& name);
QString addedMessage(const QString& name);
QString updatedMessage(const QString& name);
QString deletedMessage(const QString& name);
QString markedPresentMessage(const QString& name);

}  // namespace EmployeePageRules
