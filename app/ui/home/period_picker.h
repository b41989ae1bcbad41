#pragma once

// The overview's period picker: a compact drop-down with a calendar icon on a light grey rounded
// box, listing the periods in order. A little larger on a wide screen.

#include <QFrame>
#include <QString>

class QComboBox;
class QLabel;

class PeriodPicker : public QFrame {
  Q_OBJECT

public:
  explicit PeriodPicker(QWidget* parent = nullptr);

  QString period() const;
  // Shows `key` without announcing it.
  void showPeriod(const QString& key);
  void setWide(bool wide);
  QComboBox* box() const { return box_; }

signals:
  void periodChosen(const QString& key);

private:
  QLabel* icon_;
  QComboBox* box_;
  bool wide_ = true;
};
