#include "ui/staff/employee_cards.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/employee_page_rules.h"
#include "ui/staff/employee_texts.h"

namespace {

constexpr int kEmployeeIconSize = 22;
const QColor kEmployeeBlue(theme_colors::kBlue800);
const QColor kEmployeeGreen(theme_colors::kGreen800);
const QColor kEmployeeRed(theme_colors::kRed800);

QString daysText(const EmployeeCardDays& days) {
  const QString counts = QString::number(days.present) + EmployeeTexts::kPresentSuffix + QStringLiteral("   ") +
                         QString::number(days.absent) + EmployeeTexts::kAbsentSuffix;
  const QString period = EmployeePageRules::dayRunLabel(days.countedFrom, days.countedThrough);
  return period.isEmpty() ? counts : period + QStringLiteral(": ") + counts;
}

}  // namespace

EmployeeCardIcons EmployeeCardIcons::make() {
  return {.person = Icons::icon(QStringLiteral("person"), kEmployeeBlue, kEmployeeIconSize),
          .open = Icons::icon(QStringLiteral("calendar_today"), kEmployeeBlue, kEmployeeIconSize),
          .mark = Icons::icon(QStringLiteral("check_circle"), kEmployeeGreen, kEmployeeIconSize),
          .edit = Icons::icon(QStringLiteral("edit"), kEmployeeBlue, kEmployeeIconSize),
          .remove = Icons::icon(QStringLiteral("delete"), kEmployeeRed, kEmployeeIconSize),
          .menu = Icons::icon(QStringLiteral("more_vert"), QColor::fromRgb(theme_colors::kBodyText), kEmployeeIconSize)};
}

namespace EmployeeCards {

RecordCard cardOf(const Employee& employee, const EmployeeCardDays& days, const EmployeeCardRights& rights,
                  const EmployeeCardIcons& icons) {
  RecordCard card{.id = employee.employeeId,
                  .icon = icons.person,
                  .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                  .title = employee.name,
                  .lines = {{.text = EmployeePageRules::phoneLine(employee)},
                            {.text = EmployeePageRules::salaryLine(employee.monthlySalary), .colour = kEmployeeGreen},
                            {.text = daysText(days)}},
                  .searchKeys = EmployeePageRules::searchKeysOf(employee)};
  if (days.markedToday) {
    card.badges.append({.text = EmployeeTexts::kMarked,
                        .foreground = kEmployeeGreen,
                        .background = QColor::fromRgb(theme_colors::kGreen50),
                        .border = QColor::fromRgb(theme_colors::kGreen300)});
  } else {
    card.actions.append({.name = EmployeeActions::kMarkPresent,
                         .icon = icons.mark,
                         .tip = EmployeeTexts::kMarkPresent,
                         .enabled = rights.mayMark && !rights.busy,
                         .key = Qt::Key_F3});
  }
  // A click on the card or Enter opens the employee's attendance: a harmless look, where
  // pressing the first action would write today's attendance.
  card.primaryAction = EmployeeActions::kOpen;
  card.actions.append({.name = EmployeeActions::kOpen,
                       .icon = icons.open,
                       .tip = EmployeeTexts::kAttendanceTip,
                       .enabled = !rights.busy,
                       .key = Qt::Key_F4});
  // Edit and Delete sit in the card's menu, its button shown only when the menu holds any.
  if (rights.mayUpdate)
    card.menu.append({.name = EmployeeActions::kEdit,
                         .icon = icons.edit,
                         .tip = EmployeeTexts::kEditTip,
                         .enabled = !rights.busy,
                         .key = Qt::Key_F2});
  if (rights.mayDelete)
    card.menu.append({.name = EmployeeActions::kDelete,
                         .icon = icons.remove,
                         .tip = EmployeeTexts::kDeleteTip,
                         .enabled = !rights.busy,
                         .key = Qt::Key_Delete});
  if (!card.menu.isEmpty())
    card.actions.append({.name = kCardMenuAction, .icon = icons.menu, .tip = EmployeeTexts::kMoreActions});
  return card;
}

}  // namespace EmployeeCards
