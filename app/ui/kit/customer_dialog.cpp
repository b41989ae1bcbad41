/*
 * Builds the customer form from the given Fields and leaves checking and storing to its owner.
 * Cancel rejects the dialog, while Save and Enter in the last field only emit saveRequested; the
 * owner then reads name(), phone() and agent(). The agent field exists only when Fields has an
 * agent, and a null agent_ stands for its absence in the constructor and in agent().
 */
#include "ui/kit/customer_dialog.h"

#include "ui/kit/memory_text_field.h"
#include "ui/kit/customer_dialog_texts.h"
#include "ui/kit/form_button.h"
#include "ui/kit/form_row.h"
#include "ui/kit/icons.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNameLength = 100;
const QColor kFieldIconGrey(theme_colors::kMutedText);


}  // namespace

CustomerDialog::CustomerDialog(Fields fields, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("customerDialog"));
  setWindowTitle(fields.title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  auto* title = new QLabel(fields.title, this);
  setTextRole(title, TextRole::dialogTitle);
  layout->addWidget(title);

  name_ = new MemoryTextField(this);
  name_->setObjectName(QStringLiteral("customerName"));
  name_->setLabelText(fields.nameLabel);
  name_->setMaxLength(kNameLength);
  name_->setPrefixIcon(Icons::icon(QStringLiteral("person"), kFieldIconGrey, 20));
  name_->setSuggestions(fields.suggestions);
  name_->setText(fields.name);
  name_->setMinimumWidth(320);
  layout->addWidget(name_);

  phone_ = new QLineEdit(fields.phone, this);
  phone_->setObjectName(QStringLiteral("customerPhone"));
  phone_->setPlaceholderText(fields.phoneLabel.value_or(
      fields.suggestions.isEmpty() ? CustomerDialogTexts::kPhone : CustomerDialogTexts::kPhoneNumber));
  // The placeholder also serves as the accessible name and the row's label, so it has to be set
  // before both.
  phone_->setAccessibleName(phone_->placeholderText());
  // A hint for on-screen keyboards, not a validator: phone() can still return other characters.
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  phone_->addAction(Icons::icon(QStringLiteral("phone"), kFieldIconGrey, 20), QLineEdit::LeadingPosition);
  // Every field with its label above it, as the name's.
  layout->addWidget(new FormRow(phone_->placeholderText(), phone_, this));
  if (fields.agent) {
    agent_ = new QLineEdit(*fields.agent, this);
    agent_->setObjectName(QStringLiteral("customerAgent"));
    agent_->setAccessibleName(CustomerDialogTexts::kAgentField);
    agent_->setPlaceholderText(fields.agentHelp);
    layout->addWidget(new FormRow(CustomerDialogTexts::kAgentField, agent_, this));
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = formButton(CustomerDialogTexts::kCancel, QStringLiteral("cancelButton"), this);
  save_ = formButton(fields.saveLabel, QStringLiteral("saveButton"), this);
  buttons->addWidget(cancel);
  buttons->addWidget(save_);
  layout->addLayout(buttons);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &CustomerDialog::saveRequested);
  // A picked customer brings its phone along, when it has one.
  connect(name_, &MemoryTextField::suggestionSelected, this, [this](const FormMemorySuggestion& picked) {
    const QString phone = picked.phone.value_or(QString()).trimmed();
    // A suggestion without a phone, or with a blank one, leaves the number already typed in place.
    if (!phone.isEmpty()) phone_->setText(phone);
  });
  connect(name_, &MemoryTextField::submitted, phone_, [this] { phone_->setFocus(); });
  // Enter runs from name to phone to agent and then saves; without an agent field, the phone is
  // the last one and saves.
  QLineEdit* last = agent_ ? agent_ : phone_;
  if (agent_) connect(phone_, &QLineEdit::returnPressed, agent_, [this] { agent_->setFocus(); });
  connect(last, &QLineEdit::returnPressed, this, &CustomerDialog::saveRequested);
  name_->lineEdit()->setFocus();
}

QString CustomerDialog::name() const { return name_->text(); }
QString CustomerDialog::phone() const { return phone_->text(); }

// An agent field left empty gives an empty string, which a caller can tell from nullopt, the
// answer when there is no such field.
std::optional<QString> CustomerDialog::agent() const {
  if (!agent_) return std::nullopt;
  return agent_->text().trimmed();
}

// Switches the Save button only. When the dialog stays open after a refusal, the owner has to call
// this with false to allow another try.
void CustomerDialog::setBusy(bool busy) { save_->setEnabled(!busy); }
