#pragma once

// The reset of all data: the red "Danger Zone" card with its button, and the "About Reset" card
// that lists what a reset clears. A reset asks first (the wording follows guest offline mode),
// shows its progress in a dialog nothing closes, and ends with the state's answer: the page
// closes and a green message says what was wiped, or a red one says what failed and the page
// stays, its button usable again.

#include "ui/kit/settings_card.h"

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

class AppState;
class DialogPresenter;
class QPushButton;
class ResetAllData;
class SnackBarHost;

class DangerZoneSection : public SettingsCard {
  Q_OBJECT

public:
  // Every member must outlive the card.
  struct Services {
    AppState& state;
    ResetAllData& reset;
    DialogPresenter& dialogs;
    SnackBarHost& snackBars;
  };

  explicit DangerZoneSection(Services services, QWidget* parent = nullptr);

  // The question, and on yes the reset.
  Task<> confirmReset();

  bool isResetting() const { return resetting_; }
  QPushButton* resetButton() const { return button_; }

signals:
  // The data was reset: the page should close.
  void resetDone();

private:
  Task<> reset();

  Services s_;
  bool resetting_ = false;
  QPushButton* button_;
};

class AboutResetSection : public SettingsCard {
  Q_OBJECT

public:
  // `offlineMode`: no cloud data is wiped, and the card does not say it is.
  explicit AboutResetSection(bool offlineMode, QWidget* parent = nullptr);
};
