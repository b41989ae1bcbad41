#pragma once

// The sales options card: selling without a purchase (independent sales) and sales agents. A
// switch shows the new value at once; when the business state refuses it, the old value comes
// back and the refusal is shown.

#include "ui/kit/settings_card.h"

class AppState;
class SettingsSwitch;
class SnackBarHost;

class SalesOptionsSection : public SettingsCard {
  Q_OBJECT

public:
  SalesOptionsSection(AppState& state, SnackBarHost& snackBars, QWidget* parent = nullptr);

  void setChangeable(bool changeable);

  SettingsSwitch* independentSales() const { return independentSales_; }
  SettingsSwitch* salesAgents() const { return salesAgents_; }

private:
  using Setter = void (*)(AppState&, bool);
  void save(SettingsSwitch* shown, Setter store, bool on);

  AppState& state_;
  SnackBarHost& snackBars_;
  SettingsSwitch* independentSales_;
  SettingsSwitch* salesAgents_;
};
