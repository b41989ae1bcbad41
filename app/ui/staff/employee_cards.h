#pragma once

// How an employee shows as a card of the employee list: the initials in a blue circle, the name,
// a line with the phone and the monthly salary, this month's present and absent days as a green
// and a red chip (with the days they count), and a menu button whose menu offers "Edit" and
// "Delete" as the session may (no button when it may neither). Under a divider the card's foot is
// "Marked" once today's attendance exists, else the "Mark Present" button (faded without the
// right to mark). A click on the card or Enter opens the employee's attendance and salary page,
// which every session that sees the list may look at.

#include "records/employee.h"
#include "ui/kit/record_card.h"

#include <QDate>
#include <QIcon>

namespace EmployeeActions {
inline const QString kOpen = QStringLiteral("openAttendance");
inline const QString kMarkPresent = QStringLiteral("markPresent");
inline const QString kEdit = QStringLiteral("editEmployee");
inline const QString kDelete = QStringLiteral("deleteEmployee");
}  // namespace EmployeeActions

// What the session may do right now.
struct EmployeeCardRights {
  bool mayMark = false;    // attendance.mark
  bool mayUpdate = false;  // employees.update
  bool mayDelete = false;  // employees.delete
  bool busy = false;
};

// The employee's attendance as the card shows it.
struct EmployeeCardDays {
  bool markedToday = false;
  int present = 0;
  int absent = 0;
  // The days counted: from the later of the join day and the 1st through today, an unmarked
  // weekday today included; the chips name them, since the attendance page counts through
  // yesterday.
  QDate countedFrom;
  QDate countedThrough;
};

struct EmployeeCardIcons {
  QIcon phone, wallet, present, absent, marked, mark, edit, remove, menu;
  static EmployeeCardIcons make();
};

namespace EmployeeCards {

RecordCard cardOf(const Employee& employee, const EmployeeCardDays& days, const EmployeeCardRights& rights,
                  const EmployeeCardIcons& icons);

}  // namespace EmployeeCards
