/*
 * Keeps the wording in inline constants, so all sources that include this header share one object
 * for each text. Some are whole texts and others are pieces that code joins to a value or to
 * another text, which makes their blanks and punctuation part of the result. A few also serve as
 * names, so rewording one can reach further than the screen.
 */
#pragma once

// Every word the employee list and the employee dialog show.

#include <QString>

namespace EmployeeTexts {

// Serves as the page's wide title and as the name of its list.
inline const QString kTitle = QStringLiteral("Employee Management");
// The title in a narrow window, where the long one would be cut.
inline const QString kNarrowTitle = QStringLiteral("Employees");
inline const QString kRefresh = QStringLiteral("Refresh");
inline const QString kSearchHint = QStringLiteral("Search employees by name or phone...");
inline const QString kAddEmployee = QStringLiteral("Add Employee");
inline const QString kEditEmployee = QStringLiteral("Edit Employee");

// The three figure captions are also the object names and accessible names of their numbers, so
// they have to stay different from one another.
inline const QString kTotalEmployees = QStringLiteral("Total Employees");
inline const QString kPresentToday = QStringLiteral("Present Today");
// This month's payments: home's card of the same name shows the period its picker names.
inline const QString kSalariesPaid = QStringLiteral("Salaries Paid (This Month)");

// Joined to the line below with a line break to make one message for a list without records; the
// next pair does the same for a search without matches.
inline const QString kNoEmployeesYet = QStringLiteral("No Employees Yet");
inline const QString kAddFirstEmployee = QStringLiteral("Add your first employee to start tracking attendance and salary.");
inline const QString kNoResults = QStringLiteral("No Results");
inline const QString kNoMatch = QStringLiteral("No employees match your search.");

inline const QString kNoPhone = QStringLiteral("No phone");
// Ends in a blank because the number follows directly: 15000 gives "Salary: 15000".
inline const QString kSalaryPrefix = QStringLiteral("Salary: ");
inline const QString kPresentSuffix = QStringLiteral(" P");
inline const QString kAbsentSuffix = QStringLiteral(" A");
inline const QString kMarked = QStringLiteral("Marked");
inline const QString kMarkPresent = QStringLiteral("Mark Present");
inline const QString kEditTip = QStringLiteral("Edit");
inline const QString kMoreActions = QStringLiteral("More actions");
inline const QString kDeleteTip = QStringLiteral("Delete");

inline const QString kNameLabel = QStringLiteral("Employee Name *");
inline const QString kPhoneLabel = QStringLiteral("Phone Number");
inline const QString kSalaryLabel = QStringLiteral("Monthly Salary *");
inline const QString kSalaryPrefixText = QStringLiteral("Rs. ");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kAdd = QStringLiteral("Add");
inline const QString kUpdate = QStringLiteral("Update");
inline const QString kDelete = QStringLiteral("Delete");
inline const QString kFillRequired = QStringLiteral("Please fill required fields");
inline const QString kNoNegativeSalary = QStringLiteral("A salary cannot be negative: the minus sign was left out");

// Only the heading; the question under it holds the name and is put together by deleteQuestion.
inline const QString kDeleteTitle = QStringLiteral("Delete Employee?");
inline const QString kErrorPrefix = QStringLiteral("Error: ");

}  // namespace EmployeeTexts
