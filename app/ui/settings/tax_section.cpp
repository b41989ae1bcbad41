/*
 * Shows the stored tax settings and saves them on every turn of the switch and every edit. load()
 * fills the fields once, before the signals are connected; from then on data flows only from the
 * fields to the state. save() first checks the percentage text, then stores all three values
 * together, and shows either kind of refusal under the percentage.
 */
#include "ui/settings/tax_section.h"

#include "base/number_text.h"
#include "domain/tax_utils.h"
#include "state/app_state.h"
#include "flows/error_texts.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/form_row.h"
#include "ui/kit/settings_switch.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/settings/settings_texts.h"

#include <QLineEdit>
#include <QVBoxLayout>

TaxSection::TaxSection(AppState& state, QWidget* parent)
    : SettingsCard(QStringLiteral("receipt"), SettingsTexts::kTaxTitle, parent), state_(state) {
  switch_ = new SettingsSwitch(SettingsTexts::kTaxSwitch, SettingsTexts::kTaxSwitchLine, this);
  switch_->setObjectName(QStringLiteral("taxSwitch"));
  body()->addWidget(switch_);

  percentage_ = new QLineEdit(this);
  percentage_->setObjectName(QStringLiteral("taxPercentageField"));
  percentage_->setPlaceholderText(SettingsTexts::kTaxPercentageHint);
  percentage_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setFieldRole(percentage_, FieldRole::form);
  percentageRow_ = new FormRow(SettingsTexts::kTaxPercentage, percentage_, this);
  body()->addWidget(percentageRow_);

  registration_ = new QLineEdit(this);
  registration_->setObjectName(QStringLiteral("taxRegistrationField"));
  registration_->setPlaceholderText(SettingsTexts::kTaxRegistrationHint);
  setFieldRole(registration_, FieldRole::form);
  registrationRow_ = new FormRow(SettingsTexts::kTaxRegistration, registration_, this);
  body()->addWidget(registrationRow_);

  load();
  connect(switch_, &SettingsSwitch::turned, this, [this] {
    // The rows open first, so an error that save() sets appears in a visible row.
    showFields();
    save();
  });
  // Typed text is stored as it is typed (there is no save button); a refused text stays in the field.
  connect(percentage_, &QLineEdit::textEdited, this, &TaxSection::save);
  // textEdited comes only from the user's edits, not from setText(), so filling a field from code
  // never saves.
  connect(registration_, &QLineEdit::textEdited, this, &TaxSection::save);
}

void TaxSection::setChangeable(bool changeable) {
  switch_->setChangeable(changeable);
  // Read-only rather than disabled, so the text can still be selected and copied.
  percentage_->setReadOnly(!changeable);
  registration_->setReadOnly(!changeable);
}

QString TaxSection::error() const { return percentageRow_->error(); }

void TaxSection::load() {
  switch_->showValue(state_.settings.isTaxEnabled());
  const double percentage = state_.settings.getTaxPercentage();
  // A stored 0 leaves the field empty, so the hint shows instead of a zero.
  percentage_->setText(percentage > 0 ? numberText(percentage) : QString());
  registration_->setText(state_.settings.getTaxRegistrationNumber());
  showFields();
}

void TaxSection::save() {
  const bool enabled = switch_->isOn();
  const std::optional<QString> invalid = TaxUtils::validateTaxPercentageText(percentage_->text(), enabled);
  // Also clears the previous error when the text is now valid, so this must run before the return
  // below.
  percentageRow_->setError(invalid.value_or(QString()));
  if (invalid) return;
  try {
    // Runs at each keystroke: typing 18 offers 1 first and then 18. The state gets the text as
    // typed, not a parsed number.
    state_.settings.setTaxSettings(enabled, percentage_->text(), registration_->text());
  } catch (const std::exception& refusal) {
    percentageRow_->setError(userErrorText(refusal, ErrorForm::messageOnly));
  }
}

// Hiding keeps the texts, so turning the tax off and on again brings them back, and save() passes
// them on even while it is off.
void TaxSection::showFields() {
  percentageRow_->setVisible(switch_->isOn());
  registrationRow_->setVisible(switch_->isOn());
}
