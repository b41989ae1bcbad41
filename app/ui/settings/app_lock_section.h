#pragma once

// The app lock card: whether the lock is on, the resume timeout, and the ways to set, change and
// remove the PIN or password. Only a user who may manage the lock (the guest, or a signed-in
// owner) changes anything; others see the lock's state and a note. Every change goes through
// the lock controller and the business state; the card reloads the stored settings after each.
//
// Setting up: the set-up dialog prepares the new lock; in guest offline mode its recovery code
// is shown once and must be confirmed; only then is the lock stored. A failure after the dialog
// closed is reported here, never swallowed.

#include "access/app_lock_settings.h"
#include "ui/kit/settings_card.h"

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

class AppLockController;
struct PreparedAppLockCredential;
class AppLockStore;
class DialogPresenter;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class SnackBarHost;

class AppLockSection : public SettingsCard {
  Q_OBJECT

public:
  // Every member must outlive the card.
  struct Services {
    AppLockStore& store;
    AppLockController& controller;
    DialogPresenter& dialogs;
    SnackBarHost& snackBars;
  };

  explicit AppLockSection(Services services, QWidget* parent = nullptr);

  // Reads the stored lock settings and shows them.
  void load();

  // The set-up dialog ("Enable" or "Change"), and the lock stored when it is confirmed.
  Task<> setUp();
  // The disable dialog.
  Task<> disable();

  bool lockOn() const { return on_; }
  bool busy() const { return busy_; }
  QLabel* stateChip() const { return chip_; }
  QComboBox* timeoutBox() const { return timeout_; }
  QPushButton* setUpButton() const { return setUp_; }
  QPushButton* disableButton() const { return disable_; }
  QLabel* ownerOnlyNote() const { return ownerOnly_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void showSettings(const AppLockSettings& settings);
  void applyState();
  void saveTimeout(AppLockTimeoutOption chosen);
  void commit(const PreparedAppLockCredential& prepared);
  void setBusy(bool busy);

  Services s_;
  bool on_ = false;
  bool busy_ = false;
  // A dialog of the card is open: a second one does not start.
  bool dialogOpen_ = false;
  AppLockTimeoutOption timeoutShown_ = AppLockTimeoutOption::immediate;
  QLabel* chip_;
  QLabel* line_;
  QComboBox* timeout_;
  QLabel* ownerOnly_;
  QWidget* buttons_;
  QBoxLayout* buttonRow_;
  QPushButton* setUp_;
  QPushButton* disable_;
};
