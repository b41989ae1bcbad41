/*
 * Lays out an employee's avatar beside a column of text lines and refills them on request. The
 * constructor builds the labels once, without text; setEmployee then writes to the same labels, so
 * it can be called again for a changed employee or a different one. No Employee is kept: the
 * getters read the labels back.
 */
#include "ui/staff/employee_profile_header.h"

#include "ui/kit/chip_roles.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"
#include "ui/staff/employee_page_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Used for both sides, so the avatar stays square however long the initials are.
constexpr int kAvatarSize = 56;

// Leaves a label alone when its text is already right, so repeating setEmployee with unchanged
// data writes nothing.
void setChangedText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

}  // namespace

EmployeeProfileHeader::EmployeeProfileHeader(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("employeeProfileHeader"));
  setSurfaceRole(this, SurfaceRole::card);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);
  avatar_ = new QLabel(this);
  avatar_->setObjectName(QStringLiteral("employeeAvatar"));
  avatar_->setFixedSize(kAvatarSize, kAvatarSize);
  avatar_->setAlignment(Qt::AlignCenter);
  setChipRole(avatar_, ChipRole::avatar);
  // Top alignment keeps the avatar beside the name instead of centring it against all the lines.
  row->addWidget(avatar_, 0, Qt::AlignTop);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(4);
  name_ = new ElidedLabel(this);
  name_->setObjectName(QStringLiteral("employeeName"));
  setTextRole(name_, TextRole::strongTitle);
  phone_ = new QLabel(this);
  salary_ = new QLabel(this);
  joined_ = new QLabel(this);
  setTextRole(phone_, TextRole::bodySecondary);
  setTextRole(salary_, TextRole::salaryFigure);
  setTextRole(joined_, TextRole::caption);
  for (QLabel* label : {static_cast<QLabel*>(name_), phone_, salary_, joined_}) lines->addWidget(label);
  row->addLayout(lines, 1);
}

void EmployeeProfileHeader::setEmployee(const Employee& employee) {
  setChangedText(avatar_, employee.initials());
  setChangedText(name_, employee.name);
  // A hidden label takes no room in the layout, so the salary moves up. Its text is emptied as
  // well, so no earlier employee's number stays behind in it.
  phone_->setVisible(employee.phone.has_value());
  setChangedText(phone_, employee.phone.value_or(QString()));
  // Rounded by the same function as the list's salary line, so both show one amount: 12345.5 reads
  // 12346 in either place.
  setChangedText(salary_, EmployeePageRules::wholeNumber(employee.monthlySalary) + AttendanceTexts::kPerMonth);
  setChangedText(joined_, AttendancePageRules::joinedText(employee.joinDate));
}

QString EmployeeProfileHeader::nameText() const { return name_->text(); }
QString EmployeeProfileHeader::salaryText() const { return salary_->text(); }
