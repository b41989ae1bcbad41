#pragma once

// "Select Month": a year with its arrows and the twelve months as tiles; a month outside the
// range is greyed and takes no press. "Select" answers the 1st of the chosen month (brought into
// the range when a year change left it outside); "Cancel" answers nothing.

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

class MonthPickerDialog : public QDialog {
  Q_OBJECT

public:
  MonthPickerDialog(const QDate& initial, const QDate& earliest, const QDate& latest, QWidget* parent = nullptr);

  // The 1st of the chosen month.
  QDate chosen() const;

  QToolButton* previousYearButton() const { return previousYear_; }
  QToolButton* nextYearButton() const { return nextYear_; }
  QLabel* yearLabel() const { return year_; }
  // January to December.
  const QList<QPushButton*>& monthTiles() const { return tiles_; }
  QPushButton* selectButton() const { return select_; }

private:
  void showYear(int year);
  void choose(int month);

  QDate earliest_;
  QDate latest_;
  int selectedYear_;
  int selectedMonth_;
  QToolButton* previousYear_;
  QToolButton* nextYear_;
  QLabel* year_;
  QList<QPushButton*> tiles_;
  QPushButton* select_;
};
