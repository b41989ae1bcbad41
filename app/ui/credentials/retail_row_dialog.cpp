/*
 * Collects a name and a number in two line edits on a form. The button box drives QDialog's own
 * accept and reject, so the caller learns the outcome from the dialog's result and then reads the
 * two getters.
 */
#include "ui/credentials/retail_row_dialog.h"

#include "ui/kit/keyboard_rules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RetailRowDialog::RetailRowDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Create Retail Row"));
  setObjectName(QStringLiteral("retailRowDialog"));
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("retailName"));
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("retailNumber"));
  // A hint to on-screen keyboards only: it does not filter what is typed or pasted.
  number_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  form->addRow(QStringLiteral("Name"), name_);
  form->addRow(QStringLiteral("Number"), number_);
  column->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  setStartingFocus(this, name_);
}

// Text of only spaces comes back empty, and " Acme " as "Acme".
QString RetailRowDialog::name() const { return name_->text().trimmed(); }

QString RetailRowDialog::number() const { return number_->text().trimmed(); }
