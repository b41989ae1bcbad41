#pragma once

// "Add Customer" and "Edit Customer" (and the party list's "Add Party" and "Edit Party"): the customer's name (remembered names offered while adding;
// picking one also fills its phone), the phone and, where agents may be assigned, the agent who
// brought the customer. Enter in a field goes on to the next and, in the last, saves like "Save".
//
// "Save" only asks: the page checks and stores the customer (saveRequested) and closes the dialog
// when that went through, so a refused name leaves the dialog open with what was typed. "Cancel"
// and Esc close it with no change.

#include "domain/form_memory_suggestion.h"
#include "ui/kit/customer_dialog_texts.h"

#include <QDialog>

class MemoryTextField;
class QLineEdit;
class QPushButton;

class CustomerDialog : public QDialog {
  Q_OBJECT

public:
  struct Fields {
    QString title{};
    QString name{};
    QString phone{};
    // Shown only when set: the agent's name now.
    std::optional<QString> agent{};
    QString agentHelp{};
    // Remembered customer names to offer (adding only).
    QList<FormMemorySuggestion> suggestions{};
    // The name field's label; the party dialogs name theirs differently.
    QString nameLabel = CustomerDialogTexts::kCustomerName;
    // The phone field's label; none: "Phone Number" while names are offered, else "Phone".
    std::optional<QString> phoneLabel{};
    // The save button's words.
    QString saveLabel = CustomerDialogTexts::kSave;
  };

  explicit CustomerDialog(Fields fields, QWidget* parent = nullptr);

  QString name() const;
  QString phone() const;
  // The agent as typed, trimmed; nothing when the dialog shows no agent field.
  std::optional<QString> agent() const;
  // While the page stores the customer, Save takes no second press.
  void setBusy(bool busy);

  MemoryTextField* nameField() const { return name_; }
  QLineEdit* phoneField() const { return phone_; }
  QLineEdit* agentField() const { return agent_; }
  QPushButton* saveButton() const { return save_; }

signals:
  void saveRequested();

private:
  MemoryTextField* name_;
  QLineEdit* phone_;
  QLineEdit* agent_ = nullptr;
  QPushButton* save_;
};
