#pragma once

// The owner issues a staff credential here: a QR code the staff device scans, or a short one-time
// code typed in. The owner picks a listed role, a custom set of home modules or a retail row,
// optionally names the employee, and picks how long the credential stays valid. A custom or
// retail choice first makes a hidden role for this one credential. Any change of a choice clears
// the credential on show, so a credential is never shown beside choices it was not made with.
//
// The right to manage users is checked before anything is made and again just before the
// credential is issued. A credential is issued only for a role the backend confirmed holding: when
// it does not, the page says so and offers to try again, with the same hidden role when one was
// made. The last one-time code made on this computer is shown again on the next
// visit while it is still valid.

#ifndef Q_MOC_RUN
#include "async/task.h"
#include "ui/credentials/generator_rules.h"
#endif
#include "records/role.h"
#include "ui/credentials/credential_page_services.h"
#include "ui/kit/page.h"

class ChoiceChips;
class GeneratedCredentialCard;
class PageTitleBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class CredentialGeneratorPage : public Page {
  Q_OBJECT

public:
  explicit CredentialGeneratorPage(CredentialPageServices services, QWidget* parent = nullptr);

  // Issues a credential from the choices on screen (the generate button).
  Task<> generate();
  // Asks for a new retail row's name and number, creates it and chooses it (CREATE NEW).
  Task<> createRetailRow();

  const GeneratorRules::Choices& choices() const { return choices_; }
  GeneratedCredentialCard* credentialCard() const { return card_; }
  QPushButton* generateButton() const { return generate_; }
  ChoiceChips* modeChips() const { return mode_; }
  QComboBox* rolePicker() const { return role_; }
  QLineEdit* nameField() const { return name_; }
  QList<QCheckBox*> moduleBoxes() const { return modules_; }
  // The notice that the role is not yet on the server, with its try-again button.
  QWidget* roleNotice() const { return roleNotice_; }
  QPushButton* tryAgainButton() const { return tryAgain_; }

signals:
  void closeRequested();

private:
  // The form, top to bottom: how it works, the access method, the employee, the role (with the
  // custom modules or the retail row it may need), the validity, Generate, and the card made.
  QWidget* buildForm();
  void addEmployeeFields(QVBoxLayout* column, QWidget* form);
  QWidget* buildCustomAccess(QWidget* form);
  QWidget* buildRetailPicker(QWidget* form);
  void addValidityChoices(QVBoxLayout* column, QWidget* form);
  QWidget* buildRoleNotice(QWidget* form);
  void loadRoles();
  void loadCachedOtp();
  void loadRetailRows();
  // Stores a changed choice and clears the credential on show.
  void changed();
  void refreshControls();
  void showGenerated(const QRLoginToken& token, const QString& code, std::optional<int> customCount);
  // The role id the credential will carry, confirmed by the backend (RoleNotOnServerError if not).
  Task<QString> confirmedRoleId(GeneratorRules::Choices choices, QString ownerUid, std::optional<QString> unconfirmed);

  CredentialPageServices s_;
  GeneratorRules::Choices choices_;
  QList<Role> roles_;
  bool generating_ = false;
  // The hidden role made for the current choices that the backend has not confirmed yet.
  std::optional<QString> unconfirmedRole_;
  PageTitleBar* titleBar_;
  QScrollArea* scroll_;
  QLabel* instructions_;
  ChoiceChips* mode_;
  QLineEdit* name_;
  QLineEdit* email_;
  QComboBox* role_;
  QWidget* customBox_;
  QLabel* customHeading_;
  QList<QCheckBox*> modules_;
  QWidget* retailBox_;
  QListWidget* retailRows_;
  QLabel* noRetailRows_;
  QLabel* validityHeading_;
  ChoiceChips* qrValidity_;
  ChoiceChips* otpValidity_;
  QPushButton* generate_;
  QWidget* roleNotice_;
  QPushButton* tryAgain_;
  GeneratedCredentialCard* card_;
};
