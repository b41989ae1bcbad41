#pragma once

// What an expense row's card asks of its page: the sheet it edits, the layout, the rights, and
// the flows that open dialogs (the receipt, the date and time, the delete with its Undo).

#include <QString>

class AppState;
class ExpenseSheet;

class ExpenseRowHost {
public:
  virtual ~ExpenseRowHost() = default;

  virtual ExpenseSheet& sheet() = 0;
  virtual AppState& state() = 0;
  virtual bool isWide() const = 0;
  virtual bool mayDelete() const = 0;
  virtual void shareRow(const QString& key) = 0;
  virtual void pickDateTime(const QString& key) = 0;
  virtual void deleteRow(const QString& key) = 0;
  virtual void toggleSaved(const QString& key) = 0;
};
