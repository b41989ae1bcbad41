/*
 * Builds the form for the two texts and lets it be accepted only when both are more than blanks.
 * The generate button's click and the callback given to enterMovesThrough both lead to generate(),
 * which updates the errors of both rows before it decides whether to accept. The accessors trim at
 * each call, so that check and the caller that reads them after acceptance work by the same rule.
 */
#include "ui/kit/out_pass_dialog.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/form_row.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/receipt_texts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OutPassDialog::OutPassDialog(QWidget* parent) : QDialog(parent) {
  using namespace theme_metrics;
  setWindowTitle(ReceiptTexts::kOutPassDetails);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kSpaceXLarge, kSpaceXLarge, kSpaceXLarge, kSpaceLarge);
  layout->setSpacing(kSpaceMedium);
  driver_ = new QLineEdit(this);
  driver_->setObjectName(QStringLiteral("driverName"));
  driver_->setPlaceholderText(ReceiptTexts::kEnterDriverName);
  vehicle_ = new QLineEdit(this);
  vehicle_->setObjectName(QStringLiteral("vehicleNumber"));
  vehicle_->setPlaceholderText(ReceiptTexts::kEnterVehicleNumber);
  for (QLineEdit* field : {driver_, vehicle_}) setFieldRole(field, FieldRole::dense);
  // fromRgba() keeps the alpha of the theme value, which the QColor constructor taking a QRgb
  // would drop.
  const QColor iconColour = QColor::fromRgba(theme_colors::kSecondaryText);
  driver_->addAction(Icons::icon(QStringLiteral("person"), iconColour), QLineEdit::LeadingPosition);
  vehicle_->addAction(Icons::icon(QStringLiteral("local_shipping"), iconColour), QLineEdit::LeadingPosition);
  driverRow_ = new FormRow(ReceiptTexts::kDriverName, driver_, this);
  vehicleRow_ = new FormRow(ReceiptTexts::kVehicleNumber, vehicle_, this);
  layout->addWidget(driverRow_);
  layout->addWidget(vehicleRow_);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(ReceiptTexts::kCancel, this);
  setButtonRole(cancel, ButtonRole::quietCancel);
  generate_ = new QPushButton(ReceiptTexts::kGenerate, this);
  generate_->setObjectName(QStringLiteral("generateOutPass"));
  setButtonRole(generate_, ButtonRole::outPassGenerate);
  pressOnEnter(cancel);
  pressOnEnter(generate_);
  // The stretch takes the spare width, so both buttons sit together at the row's end.
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(generate_);
  layout->addLayout(buttons);
  // Goes through the same check as the button, so finishing from the keyboard cannot accept a
  // blank field either.
  enterMovesThrough({driver_, vehicle_}, [this] { generate(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(generate_, &QPushButton::clicked, this, &OutPassDialog::generate);
  setStartingFocus(this, driver_);
}

QString OutPassDialog::driverName() const { return driver_->text().trimmed(); }
QString OutPassDialog::vehicleNumber() const { return vehicle_->text().trimmed(); }

// Sets both errors before deciding, so two blank fields show their messages at once. A filled
// field passes an empty string, which replaces the message of an earlier try. Text of spaces alone
// trims to nothing and is refused, while " A1 " passes and is read back as "A1".
void OutPassDialog::generate() {
  driverRow_->setError(driverName().isEmpty() ? ReceiptTexts::kPleaseEnterDriverName : QString());
  vehicleRow_->setError(vehicleNumber().isEmpty() ? ReceiptTexts::kPleaseEnterVehicleNumber : QString());
  if (!driverName().isEmpty() && !vehicleNumber().isEmpty()) accept();
}
