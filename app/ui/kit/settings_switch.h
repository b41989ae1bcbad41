#pragma once

// A switch of a settings card (the settings page's, the stamp designer's): the check box beside
// its title, and a muted line under it that says what the switch does; both texts wrap on a
// narrow window, and a click anywhere on the row turns the switch. Without the right to change it
// the switch shows its value only.

#include <QWidget>

class QCheckBox;

class SettingsSwitch : public QWidget {
  Q_OBJECT

public:
  SettingsSwitch(const QString& title, const QString& line, QWidget* parent = nullptr);

  QCheckBox* box() const { return box_; }
  bool isOn() const;
  // Shows `on` without announcing it as the user's change.
  void showValue(bool on);
  void setChangeable(bool changeable);

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

signals:
  // The user turned the switch.
  void turned(bool on);

private:
  QCheckBox* box_;
};
