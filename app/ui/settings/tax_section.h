#pragma once

// The tax card: the switch that adds tax on top of a sale's total, and while it is on the
// percentage and the registration number. Every change is checked at once (the error shows under
// the percentage) and, when acceptable, stored through the business state; a refusal shows in
// the same place and the typed text stays.

#include "ui/kit/settings_card.h"

class AppState;
class FormRow;
class QLineEdit;
class SettingsSwitch;

class TaxSection : public SettingsCard {
  Q_OBJECT

public:
  explicit TaxSection(AppState& state, QWidget* parent = nullptr);

  void setChangeable(bool changeable);

  SettingsSwitch* taxSwitch() const { return switch_; }
  QLineEdit* percentageField() const { return percentage_; }
  QLineEdit* registrationField() const { return registration_; }
  QString error() const;

private:
  void load();
  void save();
  void showFields();

  AppState& state_;
  SettingsSwitch* switch_;
  QLineEdit* percentage_;
  QLineEdit* registration_;
  FormRow* percentageRow_;
  FormRow* registrationRow_;
};
