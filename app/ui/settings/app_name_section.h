#pragma once

// The business name card: the name as the business state holds it, read-only until the edit
// button is pressed; then Cancel brings the held name back and Save (or Enter) stores the typed
// one through the state, which trims it and names a blank business "Merovane".

#include "ui/kit/settings_card.h"

class AppState;
class QLineEdit;
class QPushButton;
class QToolButton;
class SnackBarHost;

class AppNameSection : public SettingsCard {
  Q_OBJECT

public:
  AppNameSection(AppState& state, SnackBarHost& snackBars, QWidget* parent = nullptr);

  void setChangeable(bool changeable);
  bool isEditing() const { return editing_; }

  QLineEdit* field() const { return field_; }
  QToolButton* editButton() const { return edit_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

private:
  void startEditing();
  void cancel();
  void save();
  void showMode();

  AppState& state_;
  SnackBarHost& snackBars_;
  bool changeable_ = false;
  bool editing_ = false;
  QLineEdit* field_;
  QToolButton* edit_;
  QWidget* editRow_;
  QPushButton* cancel_;
  QPushButton* save_;
};
