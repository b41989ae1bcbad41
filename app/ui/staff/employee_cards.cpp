/*
 * Turns one employee, the month's day counts and the session's rights into a RecordCard that only
 * describes what to show. cardOf fills the fixed parts first, taking the chips from dayChips, then
 * adds menu entries and the foot according to the rights and to whether today is marked.
 * EmployeeCardIcons::make draws the icon set separately, so one set can serve many cards. The
 * names in EmployeeActions identify each action on the card.
 */
#include "ui/staff/employee_cards.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/employee_page_rules.h"
#include "ui/staff/employee_texts.h"

namespace {

constexpr int kEmployeeIconSize = 22;
constexpr int kEmployeeSmallIconSize = 14;
const QColor kEmployeeBlue(theme_colors::kAccent);
const QColor kEmployeeGreen(theme_colors::kGreen);
const QColor kEmployeeRed(theme_colors::kRed);

// A chip's light wash of its colour.
QColor tintOf(const QColor& colour) {
  // Works on a copy, so the shared colour constants keep their own alpha; at 0.1 about nine tenths
  // of what lies behind shows through.
  QColor tint = colour;
  tint.setAlphaF(0.1F);
  return tint;
}

// The present and absent chips are built even for a count of 0, always in that order.
QList<CardBadge> dayChips(const EmployeeCardDays& days, const EmployeeCardIcons& icons) {
  QList<CardBadge> chips{
      {.text = QString::number(days.present) + EmployeeTexts::kPresentSuffix,
       .foreground = kEmployeeGreen,
       .background = tintOf(kEmployeeGreen),
       .icon = icons.present},
      {.text = QString::number(days.absent) + EmployeeTexts::kAbsentSuffix,
       .foreground = kEmployeeRed,
       .background = tintOf(kEmployeeRed),
       .icon = icons.absent},
  };
  // An empty label leaves the card with two chips instead of three. The period chip sets only its
  // text, so its colours and icon stay at the CardBadge defaults.
  const QString period = EmployeePageRules::dayRunLabel(days.countedFrom, days.countedThrough);
  if (!period.isEmpty()) chips.append({.text = period});
  return chips;
}

}  // namespace

// Line and chip icons are drawn at 14 and menu icons at 22, while the two foot icons use 14 + 4 =
// 18. The mark icon takes the surface colour because it sits on a filled button.
EmployeeCardIcons EmployeeCardIcons::make() {
  const QColor grey = QColor::fromRgb(theme_colors::kMutedText);
  const QColor white = QColor::fromRgb(theme_colors::kSurface);
  return {.phone = Icons::icon(QStringLiteral("phone"), grey, kEmployeeSmallIconSize),
          .wallet = Icons::icon(QStringLiteral("account_balance_wallet"), kEmployeeGreen, kEmployeeSmallIconSize),
          .present = Icons::icon(QStringLiteral("check_circle"), kEmployeeGreen, kEmployeeSmallIconSize),
          .absent = Icons::icon(QStringLiteral("cancel"), kEmployeeRed, kEmployeeSmallIconSize),
          .marked = Icons::icon(QStringLiteral("check_circle"), kEmployeeGreen, kEmployeeSmallIconSize + 4),
          .mark = Icons::icon(QStringLiteral("check"), white, kEmployeeSmallIconSize + 4),
          .edit = Icons::icon(QStringLiteral("edit"), QColor::fromRgb(theme_colors::kBlue800), kEmployeeIconSize),
          .remove = Icons::icon(QStringLiteral("delete"), QColor::fromRgb(theme_colors::kRed800), kEmployeeIconSize),
          .menu =
              Icons::icon(QStringLiteral("more_vert"), QColor::fromRgb(theme_colors::kBodyText), kEmployeeIconSize)};
}

namespace EmployeeCards {

// Rights act in two ways: without the update or delete right the entry is left out, whereas a busy
// session keeps its entries and only disables them.
RecordCard cardOf(const Employee& employee, const EmployeeCardDays& days, const EmployeeCardRights& rights,
                  const EmployeeCardIcons& icons) {
  // Designated initialisers must follow the order in which RecordCard declares its members, so a
  // new field here has to keep to that order.
  RecordCard card{.id = employee.employeeId,
                  .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                  .initials = {.text = employee.initials(), .colour = kEmployeeBlue, .bold = true},
                  .title = employee.name,
                  .lines = {{.text = EmployeePageRules::phoneLine(employee), .icon = icons.phone},
                            {.text = EmployeePageRules::salaryLine(employee.monthlySalary),
                             .icon = icons.wallet,
                             .sameLine = true}},
                  .chips = dayChips(days, icons),
                  .searchKeys = EmployeePageRules::searchKeysOf(employee)};
  // A click on the card or Enter opens the employee's attendance: a harmless look, where
  // pressing the foot's button would write today's attendance.
  card.primaryAction = EmployeeActions::kOpen;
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
  // Must stay after both appends, since it tests what they left in the menu: with only mayDelete
  // set there is one entry and the button appears, with neither right there is no button.
  if (!card.menu.isEmpty())
    card.actions.append({.name = kCardMenuAction, .icon = icons.menu, .tip = EmployeeTexts::kMoreActions});
  // Badge and button exclude each other, so a card already marked today offers no mark action and
  // no F3 key.
  if (days.markedToday) {
    card.footBadge = CardBadge{.text = EmployeeTexts::kMarked,
                               .foreground = QColor::fromRgb(theme_colors::kGreen800),
                               .background = QColor::fromRgb(theme_colors::kGreen50),
                               .icon = icons.marked};
  } else {
    // Unlike the menu entries, this button stays on the card without its right; mayMark true with
    // busy true still gives a disabled button.
    card.actions.append({.name = EmployeeActions::kMarkPresent,
                         .icon = icons.mark,
                         .tip = EmployeeTexts::kMarkPresent,
                         .enabled = rights.mayMark && !rights.busy,
                         .key = Qt::Key_F3,
                         .foot = true,
                         .fill = QColor::fromRgb(theme_colors::kSuccessFill)});
  }
  return card;
}

}  // namespace EmployeeCards
