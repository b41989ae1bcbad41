/*
 * Turns a stored salary month into the generic record card that a list can show. make() prepares
 * the three icons once, and cardOf() takes them by reference, so building many cards does not
 * create the icons again. cardOf() is a plain function of its arguments: the sheet gives the texts
 * and the status badge, while `mayPay` and `busy` shape the pay action alone. The action names set
 * here are the strings by which a listener can tell which action was pressed.
 */
#include "ui/staff/salary_month_cards.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_contrast.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"
#include "ui/staff/employee_page_rules.h"

namespace {

constexpr int kMonthCardIconSize = 22;

// Passes the wanted colour through readableText together with the surface colour, not with the
// faint tint that the badge is filled with.
QColor monthCardText(QRgb colour) {
  return readableText(QColor::fromRgb(colour), QColor::fromRgb(theme_colors::kSurface));
}

}  // namespace

SalaryMonthCardIcons SalaryMonthCardIcons::make() {
  return {.month = Icons::icon(QStringLiteral("calendar_today"), QColor::fromRgb(theme_colors::kBlue800),
                               kMonthCardIconSize),
          .pay = Icons::icon(QStringLiteral("payment"), QColor::fromRgb(theme_colors::kRed700), kMonthCardIconSize),
          .details = Icons::icon(QStringLiteral("chevron_right"), QColor::fromRgb(theme_colors::kMutedText),
                                 kMonthCardIconSize)};
}

namespace SalaryMonthCards {

// The pay action is left out when the session may not pay or the month is not "pending", but only
// disabled while busy. A "partial" month therefore offers no payment on its card.
RecordCard cardOf(const EmployeeSalaryMonth& sheet, bool mayPay, bool busy, const SalaryMonthCardIcons& icons) {
  namespace Rules = AttendancePageRules;
  const QRgb statusColour = Rules::salaryStatusColour(sheet.status);
  // Each arg() fills the lowest-numbered marker still left, so the order of the calls must follow
  // the order of the text. With 20, 3 and 2 days, %1, %3 and %5 become 20, 3 and 2, each followed
  // by its label. A label must not contain a marker such as "%1" itself, or a later arg() would
  // fill it.
  const QString days = QStringLiteral("%1 %2   %3 %4   %5 %6")
                           .arg(sheet.totalPresentDays)
                           .arg(AttendanceTexts::kPresent)
                           .arg(sheet.totalAbsentDays)
                           .arg(AttendanceTexts::kAbsent)
                           .arg(sheet.totalHalfDays)
                           .arg(AttendanceTexts::kHalf);
  // The badge is drawn from one status colour: opaque for the border, and with alpha 0x1A (26 of
  // 255, about a tenth) for the fill. The fill needs fromRgba, because fromRgb ignores the alpha.
  // The primary action names kDetails, which is appended below for every sheet.
  RecordCard card{.id = sheet.salaryMonthId,
                  .icon = icons.month,
                  .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                  .title = Rules::monthTitle(int(sheet.year), int(sheet.month)),
                  .lines = {{.text = days}},
                  .amount = {.text = EmployeePageRules::wholeNumber(sheet.calculatedSalary), .bold = true},
                  .badges = {{.text = Rules::salaryStatusLabel(sheet.status),
                              .foreground = monthCardText(statusColour),
                              .background = QColor::fromRgba(qRgba(qRed(statusColour), qGreen(statusColour),
                                                                   qBlue(statusColour), 0x1A)),
                              .border = QColor::fromRgb(statusColour)}},
                  .primaryAction = SalaryMonthActions::kDetails};
  if (mayPay && sheet.status == QLatin1String("pending"))
    card.actions.append({.name = SalaryMonthActions::kPayPending,
                         .icon = icons.pay,
                         .tip = AttendanceTexts::kPendingPayment,
                         .enabled = !busy,
                         .key = Qt::Key_F4});
  // Stays enabled while the page is busy, since it is not tied to `busy` as the payment is.
  card.actions.append({.name = SalaryMonthActions::kDetails,
                       .icon = icons.details,
                       .tip = Rules::monthTitle(int(sheet.year), int(sheet.month)),
                       .enabled = true});
  return card;
}

}  // namespace SalaryMonthCards
