/*
 * Shows two stored sales options as switches and writes each turn straight back to the business
 * state. Both switches share save(), which gets the switch and a setter and undoes the display
 * when the setter throws.
 */
#include "ui/settings/sales_options_section.h"

#include "state/app_state.h"
#include "flows/error_texts.h"
#include "ui/kit/settings_switch.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/settings/settings_texts.h"

#include <QVBoxLayout>

SalesOptionsSection::SalesOptionsSection(AppState& state, SnackBarHost& snackBars, QWidget* parent)
    : SettingsCard(QStringLiteral("point_of_sale"), SettingsTexts::kSalesTitle, parent),
      state_(state),
      snackBars_(snackBars) {
  independentSales_ =
      new SettingsSwitch(SettingsTexts::kIndependentSales, SettingsTexts::kIndependentSalesLine, this);
  independentSales_->setObjectName(QStringLiteral("independentSalesSwitch"));
  salesAgents_ = new SettingsSwitch(SettingsTexts::kSalesAgents, SettingsTexts::kSalesAgentsLine, this);
  salesAgents_->setObjectName(QStringLiteral("salesAgentsSwitch"));
  body()->addWidget(independentSales_);
  body()->addWidget(salesAgents_);

  // The stored values go in before the connections are made, so filling the card saves nothing.
  independentSales_->showValue(state_.settings.getIndependentSales());
  salesAgents_->showValue(state_.settings.getSalesAgents());
  // The inner lambda must capture nothing, since only then does it convert to the plain function
  // pointer Setter.
  connect(independentSales_, &SettingsSwitch::turned, this, [this](bool on) {
    save(independentSales_, [](AppState& s, bool value) { s.settings.setIndependentSales(value); }, on);
  });
  connect(salesAgents_, &SettingsSwitch::turned, this, [this](bool on) {
    save(salesAgents_, [](AppState& s, bool value) { s.settings.setSalesAgents(value); }, on);
  });
}

void SalesOptionsSection::setChangeable(bool changeable) {
  independentSales_->setChangeable(changeable);
  salesAgents_->setChangeable(changeable);
}

void SalesOptionsSection::save(SettingsSwitch* shown, Setter store, bool on) {
  try {
    store(state_, on);
  } catch (const std::exception& refusal) {
    // A switch has two values, so the old one is the opposite of the refused one: a refused turn
    // to on shows off again. showValue() stays silent, otherwise this would start another save.
    shown->showValue(!on);
    snackBars_.showMessage(SettingsTexts::kFailedToSave + userErrorText(refusal, ErrorForm::messageOnly));
  }
}
