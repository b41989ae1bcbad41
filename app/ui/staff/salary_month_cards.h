#pragma once

// How a past salary month shows as a card of the attendance page's list: the month and year,
// the present, absent and half days, the calculated salary as a whole number and the status
// pill; "Pending Payment" for a pending month when the session may pay. A click on the card or
// Enter opens the month's details.

#include "records/employee_salary_month.h"
#include "ui/kit/record_card.h"

namespace SalaryMonthActions {
inline const QString kDetails = QStringLiteral("salaryMonthDetails");
inline const QString kPayPending = QStringLiteral("payPendingSalary");
}  // namespace SalaryMonthActions

struct SalaryMonthCardIcons {
  QIcon month, pay, details;
  static SalaryMonthCardIcons make();
};

namespace SalaryMonthCards {

RecordCard cardOf(const EmployeeSalaryMonth& sheet, bool mayPay, bool busy, const SalaryMonthCardIcons& icons);

}  // namespace SalaryMonthCards
