/*
 * Builds the employee form and hands its checked content to whoever listens, without storing
 * anything itself. The constructor lays out and prefills the fields and connects them; each user
 * edit of the salary runs through the rules in EmployeePageRules. Saving turns the three texts
 * into an entry, keeps it in entry_ and then signals saveRequested, so a listener reads entry()
 * after the signal and closes the dialog itself.
 */
#include "ui/staff/employee_dialog.h"

#include "ui/kit/form_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/employee_texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kEmployeeFieldGrey(theme_colors::kMutedText);

// The label serves here only as the accessible name; the visible one is added by the form layout.
// The parent owns the returned field.
QLineEdit* employeeField(const QString& objectName, const QString& label, const QString& icon, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setAccessibleName(label);
  field->addAction(Icons::icon(icon, kEmployeeFieldGrey, 20), QLineEdit::LeadingPosition);
  field->setMinimumWidth(280);
  return field;
}

}  // namespace

// The dialog keeps a reference to snackBars, so the host must outlive it. Whether employee holds a
// value decides the title, the prefilled texts and the caption of the save button.
EmployeeDialog::EmployeeDialog(const std::optional<Employee>& employee, SnackBarHost& snackBars, QWidget* parent)
    : QDialog(parent), snackBars_(snackBars) {
  setObjectName(QStringLiteral("employeeDialog"));
  const QString title = employee ? EmployeeTexts::kEditEmployee : EmployeeTexts::kAddEmployee;
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(16);
  auto* heading = new QLabel(title, this);
  setTextRole(heading, TextRole::dialogTitle);
  layout->addWidget(heading);

  name_ = employeeField(QStringLiteral("employeeName"), EmployeeTexts::kNameLabel, QStringLiteral("person"), this);
  phone_ = employeeField(QStringLiteral("employeePhone"), EmployeeTexts::kPhoneLabel, QStringLiteral("phone"), this);
  // Input method hints only steer on-screen keyboards; they do not filter what a hardware keyboard
  // or a paste puts in.
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  salary_ = employeeField(QStringLiteral("employeeSalary"), EmployeeTexts::kSalaryLabel,
                          QStringLiteral("account_balance_wallet"), this);
  salary_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // setText does not emit textEdited, so the starting salary bypasses the filter connected below
  // and appears just as salaryStartText returns it.
  if (employee) {
    name_->setText(employee->name);
    phone_->setText(employee->phone.value_or(QString()));
    salary_->setText(EmployeePageRules::salaryStartText(employee->monthlySalary));
  }
  auto* salaryRow = new QHBoxLayout;
  salaryRow->setSpacing(6);
  // Trimmed because the row's spacing of 6 already provides the gap before the field.
  auto* prefix = new QLabel(EmployeeTexts::kSalaryPrefixText.trimmed(), this);
  setTextRole(prefix, TextRole::fieldPrefix);
  salaryRow->addWidget(prefix);
  salaryRow->addWidget(salary_, 1);
  auto* form = new QFormLayout;
  form->setVerticalSpacing(16);
  form->addRow(EmployeeTexts::kNameLabel, name_);
  form->addRow(EmployeeTexts::kPhoneLabel, phone_);
  form->addRow(EmployeeTexts::kSalaryLabel, salaryRow);
  salaryNote_ = new QLabel(EmployeeTexts::kNoNegativeSalary, this);
  salaryNote_->setObjectName(QStringLiteral("salaryNote"));
  salaryNote_->setWordWrap(true);
  setTextRole(salaryNote_, TextRole::fieldWarning);
  salaryNote_->hide();
  // The empty label puts the note in the field column, directly under the salary.
  form->addRow(QString(), salaryNote_);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = formButton(EmployeeTexts::kCancel, QStringLiteral("cancelButton"), this);
  save_ = formButton(employee ? EmployeeTexts::kUpdate : EmployeeTexts::kAdd, QStringLiteral("saveButton"), this);
  buttons->addWidget(cancel);
  buttons->addWidget(save_);
  layout->addLayout(buttons);

  // Every edit, typed or pasted, keeps only the leading part that is a salary; a minus sign it
  // left out is said at the field.
  connect(salary_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    const QString kept = EmployeePageRules::salaryInput(typed);
    // Replacing the text moves the cursor to the end and clears the undo history, so it is done
    // only when something was dropped. It cannot re-enter this handler, which listens to
    // textEdited and not to textChanged.
    if (kept != typed) salary_->setText(kept);
    // Tests the raw input, because the kept text may already have lost the minus: for "-5000" the
    // field holds 5000 while typed still shows the sign. Nothing here hides the note again.
    if (EmployeePageRules::typedMinus(typed)) {
      salaryNote_->show();
      salary_->setAccessibleDescription(EmployeeTexts::kNoNegativeSalary);
    }
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &EmployeeDialog::save);
  connect(name_, &QLineEdit::returnPressed, phone_, [this] { phone_->setFocus(); });
  connect(phone_, &QLineEdit::returnPressed, salary_, [this] { salary_->setFocus(); });
  connect(salary_, &QLineEdit::returnPressed, this, &EmployeeDialog::save);
  name_->setFocus();
}

// When no entry can be formed, entry_ keeps its earlier value and no signal goes out.
void EmployeeDialog::save() {
  const std::optional<EmployeePageRules::EmployeeEntry> entry = EmployeePageRules::entryOf(name_->text(), phone_->text(), salary_->text());
  if (!entry) {
    snackBars_.showMessage(EmployeeTexts::kFillRequired);
    return;
  }
  // Must be set before the signal, since a directly connected slot runs inside the emit and may
  // read entry() at once.
  entry_ = *entry;
  emit saveRequested();
}

// Only the save button changes; the fields and Cancel stay usable while the employee is being
// stored.
void EmployeeDialog::setBusy(bool busy) { save_->setEnabled(!busy); }
