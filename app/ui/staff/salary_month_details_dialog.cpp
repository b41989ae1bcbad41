/*
 * Shows one past salary month for reading: a line of day counts, the total salary and a calendar.
 * Everything is filled in the constructor, and the class keeps only the calendar pointer, so it
 * holds no reference to the sheet or the records afterwards. The counts and the total come from
 * the stored sheet, while the calendar is built from the attendance records passed beside it;
 * neither is worked out from the other.
 */
#include "ui/staff/salary_month_details_dialog.h"

#include "ui/kit/chip_roles.h"
#include "ui/kit/form_button.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/attendance_calendar.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"
#include "ui/staff/employee_page_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDetailsCalendarWidth = 320;

}  // namespace

// The caller must pass the records of the sheet's own month, since nothing here compares the two.
SalaryMonthDetailsDialog::SalaryMonthDetailsDialog(const EmployeeSalaryMonth& sheet,
                                                   const QList<AttendanceRecord>& records, const QDate& joinDay,
                                                   const QDate& today, QWidget* parent)
    : QDialog(parent) {
  namespace Rules = AttendancePageRules;
  setObjectName(QStringLiteral("salaryMonthDetails"));
  const QString title = Rules::monthTitle(int(sheet.year), int(sheet.month));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  auto* heading = new QLabel(title, this);
  setTextRole(heading, TextRole::dialogTitle);
  layout->addWidget(heading);

  auto* band = new QLabel(this);
  band->setObjectName(QStringLiteral("salaryMonthCounts"));
  // Eight markers are filled in order, a count and then its label four times. Adding a kind of day
  // means extending both the pattern and the arg() chain at the same place.
  band->setText(QStringLiteral("%1 %2   %3 %4   %5 %6   %7 %8")
                    .arg(sheet.totalPresentDays)
                    .arg(AttendanceTexts::kPresent)
                    .arg(sheet.totalAbsentDays)
                    .arg(AttendanceTexts::kAbsent)
                    .arg(sheet.totalHalfDays)
                    .arg(AttendanceTexts::kHalfDay)
                    .arg(sheet.totalLeaveDays)
                    .arg(AttendanceTexts::kLeave));
  band->setAlignment(Qt::AlignCenter);
  setChipRole(band, ChipRole::accentNotice);
  layout->addWidget(band);
  auto* total = new QLabel(AttendanceTexts::kTotalSalaryPrefix + EmployeePageRules::wholeNumber(sheet.calculatedSalary),
                           this);
  setTextRole(total, TextRole::totalLine);
  layout->addWidget(total);

  calendar_ = new AttendanceCalendar(this);
  calendar_->setFixedWidth(kDetailsCalendarWidth);
  // The calendar widget can take presses, so they are switched off here to keep the past month
  // read-only.
  calendar_->setTapsEnabled(false);
  // The grid is computed from the sheet's year and month, the records, the joining day and today,
  // so `today` is fixed at the moment the dialog is built.
  calendar_->setGrid(Rules::monthGrid(int(sheet.year), int(sheet.month), records, joinDay, false, today));
  layout->addWidget(calendar_, 0, Qt::AlignHCenter);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = formButton(AttendanceTexts::kClose, QStringLiteral("closeButton"), this);
  pressOnEnter(close);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Closing with the button reports acceptance, but there is no choice to carry back: the page
  // that opens this dialog ignores the result.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  setStartingFocus(this, close);
}
