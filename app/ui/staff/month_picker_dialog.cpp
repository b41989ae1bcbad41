/*
 * Lets the user pick a month of a year between two dates. The arrows go through showYear and the
 * tiles through choose; both change only the selected year and month and the look of the controls.
 * The Select and Cancel buttons just end the dialog as accepted or rejected, so the caller reads
 * the result from chosen afterwards.
 */
#include "ui/staff/month_picker_dialog.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/form_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* yearArrow(const QString& objectName, const QString& icon, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setIcon(Icons::icon(icon, QColor::fromRgb(theme_colors::kText), 24));
  button->setIconSize(QSize(24, 24));
  setButtonRole(button, ButtonRole::pickerArrow);
  return button;
}

}  // namespace

// The initial date must be valid, since its month serves as an index into the tiles, and the
// earliest year must not come after the latest, which std::clamp in showYear requires.
MonthPickerDialog::MonthPickerDialog(const QDate& initial, const QDate& earliest, const QDate& latest, QWidget* parent)
    : QDialog(parent),
      earliest_(earliest),
      latest_(latest),
      selectedYear_(initial.year()),
      selectedMonth_(initial.month()) {
  setObjectName(QStringLiteral("monthPicker"));
  setWindowTitle(AttendanceTexts::kSelectMonth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  auto* heading = new QLabel(AttendanceTexts::kSelectMonth, this);
  setTextRole(heading, TextRole::dialogTitle);
  layout->addWidget(heading);

  auto* yearRow = new QHBoxLayout;
  previousYear_ = yearArrow(QStringLiteral("previousYearButton"), QStringLiteral("chevron_left"), this);
  nextYear_ = yearArrow(QStringLiteral("nextYearButton"), QStringLiteral("chevron_right"), this);
  year_ = new QLabel(this);
  year_->setAlignment(Qt::AlignCenter);
  setTextRole(year_, TextRole::periodTitle);
  yearRow->addWidget(previousYear_);
  yearRow->addWidget(year_, 1);
  yearRow->addWidget(nextYear_);
  layout->addLayout(yearRow);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  setBarRole(rule, BarRole::divider);
  layout->addWidget(rule);

  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  // A fixed locale keeps the month names in English whatever the system's language.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (int month = 1; month <= 12; ++month) {
    auto* tile = new QPushButton(english.monthName(month, QLocale::ShortFormat), this);
    tile->setObjectName(QStringLiteral("monthTile%1").arg(month));
    tile->setCheckable(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, which would let a tile
    // become the button that Enter presses.
    tile->setAutoDefault(false);
    // A month out of range reads as greyed, not merely as unchosen.
    setButtonRole(tile, ButtonRole::monthTile);
    pressOnEnter(tile);
    // Three rows of four: July is month 7, so 6 / 4 puts it in row 1 and 6 % 4 in column 2, both
    // counted from 0.
    grid->addWidget(tile, (month - 1) / 4, (month - 1) % 4);
    // Appended in calendar order, so month m is found at index m - 1 everywhere else.
    tiles_.append(tile);
    connect(tile, &QPushButton::clicked, this, [this, month] { choose(month); });
  }
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = formButton(AttendanceTexts::kCancel, QStringLiteral("cancelButton"), this);
  select_ = formButton(AttendanceTexts::kSelect, QStringLiteral("selectButton"), this);
  pressOnEnter(cancel);
  pressOnEnter(select_);
  buttons->addWidget(cancel);
  buttons->addWidget(select_);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(select_, &QPushButton::clicked, this, &QDialog::accept);
  connect(previousYear_, &QToolButton::clicked, this, [this] { showYear(selectedYear_ - 1); });
  connect(nextYear_, &QToolButton::clicked, this, [this] { showYear(selectedYear_ + 1); });
  // Has to follow the loop, because showYear reaches into all twelve tiles. It also brings a
  // starting year outside the range back into it.
  showYear(selectedYear_);
  setStartingFocus(this, tiles_[selectedMonth_ - 1]);
}

// With a range from 2022 to 2024, asking for 2025 shows 2024 and disables the next arrow. The
// selected month stays as it is even when its tile is disabled in the new year, which is why
// chosen passes both bounds along with it.
void MonthPickerDialog::showYear(int year) {
  selectedYear_ = std::clamp(year, earliest_.year(), latest_.year());
  year_->setText(QString::number(selectedYear_));
  previousYear_->setEnabled(selectedYear_ > earliest_.year());
  nextYear_->setEnabled(selectedYear_ < latest_.year());
  for (int month = 1; month <= 12; ++month) {
    QPushButton* tile = tiles_[month - 1];
    tile->setEnabled(AttendancePageRules::isMonthPickable(selectedYear_, month, earliest_, latest_));
    tile->setChecked(month == selectedMonth_);
  }
}

// The tiles are checkable but not exclusive, so a click on the chosen one would uncheck it.
// Setting all twelve puts that right and clears the previous choice.
void MonthPickerDialog::choose(int month) {
  selectedMonth_ = month;
  for (int m = 1; m <= 12; ++m) tiles_[m - 1]->setChecked(m == month);
}

// Worked out from the current selection at each call, so it can be asked before or after the
// dialog closes.
QDate MonthPickerDialog::chosen() const {
  return AttendancePageRules::pickedMonth(selectedYear_, selectedMonth_, earliest_, latest_);
}
