#pragma once

// The sheet that marks one day: for a day without a record "Mark Attendance" with the four
// statuses (and the grace-period notice when the day needs an override reason); for a day with
// a record "Edit Attendance" with its current status, its override reason if any, the four
// statuses to change to and the delete button.
//
// Choosing a status or delete closes the sheet; the page reads the choice and runs the rest (the
// override dialog, the operation, the delete confirmations). The sheet changes no record.

#include "records/attendance_record.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QPushButton;
class QToolButton;

class AttendanceSheetDialog : public QDialog {
  Q_OBJECT

public:
  // `record`: the day's record (the edit sheet), or none (the mark sheet).
  AttendanceSheetDialog(const QDate& day, const std::optional<AttendanceRecord>& record, bool requiresOverride,
                        QWidget* parent = nullptr);

  // The chosen status, once one was pressed.
  const std::optional<QString>& chosenStatus() const { return chosen_; }
  bool deleteChosen() const { return deleteChosen_; }

  bool isEdit() const { return isEdit_; }
  // The status buttons in their order (present, absent, half day, leave).
  const QList<QPushButton*>& statusButtons() const { return statusButtons_; }
  QPushButton* statusButton(const QString& status) const;
  QToolButton* deleteButton() const { return delete_; }
  // Every text the sheet shows, top to bottom (for tests and screen readers).
  QStringList shownTexts() const;

private:
  void choose(const QString& status);

  bool isEdit_;
  std::optional<QString> chosen_;
  bool deleteChosen_ = false;
  QList<QPushButton*> statusButtons_;
  QToolButton* delete_ = nullptr;
};
