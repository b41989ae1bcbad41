/*
 * Shows three captioned numbers side by side on a card and counts nothing itself: setFigures puts
 * in the values its caller worked out. The constructor makes the row layout, then builds each
 * caption and number through figure, so the numbers read 0 until the first setFigures. The text
 * getters return what the labels show, which for the salaries is the rounded amount.
 */
#include "ui/staff/employee_figures.h"

#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/employee_page_rules.h"
#include "ui/staff/employee_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

EmployeeFigures::EmployeeFigures(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("employeeFigures"));
  setSurfaceRole(this, SurfaceRole::card);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(24);
  total_ = figure(EmployeeTexts::kTotalEmployees, TextRole::staffCount);
  present_ = figure(EmployeeTexts::kPresentToday, TextRole::staffGood);
  paid_ = figure(EmployeeTexts::kSalariesPaid, TextRole::staffGood);
  row->addStretch(1);
}

// Adds to the layout the frame already has, so the constructor must create the row, a QHBoxLayout,
// before the first call. The label text also names the number for lookups and screen readers.
QLabel* EmployeeFigures::figure(const QString& label, TextRole role) {
  auto* box = new QVBoxLayout;
  box->setSpacing(2);
  auto* caption = new QLabel(label, this);
  setTextRole(caption, TextRole::caption);
  auto* value = new QLabel(QStringLiteral("0"), this);
  value->setObjectName(label);
  value->setAccessibleName(label);
  setTextRole(value, role);
  box->addWidget(caption);
  box->addWidget(value);
  static_cast<QHBoxLayout*>(layout())->addLayout(box);
  return value;
}

void EmployeeFigures::setFigures(int totalEmployees, int presentToday, double salariesPaid) {
  total_->setText(QString::number(totalEmployees));
  present_->setText(QString::number(presentToday));
  paid_->setText(EmployeePageRules::wholeNumber(salariesPaid));
}

QString EmployeeFigures::totalText() const { return total_->text(); }
QString EmployeeFigures::presentText() const { return present_->text(); }
QString EmployeeFigures::paidText() const { return paid_->text(); }
