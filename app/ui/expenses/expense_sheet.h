#pragma once

// The factory expense sheet the screen edits, without widgets: its rows, and every change of them
// that reaches the store. The sheet is one running FactoryExpense saved whole, made of its saved
// rows (and of the stored line of a row opened with "Edit", kept until it is saved again).
//
// - The screen edits its own copy of the sheet; the state's list changes only through its
//   operations, so a refused save leaves the state as it was and the rows as they are. A new
//   sheet reaches the store with its first saved row: opening the screen stores nothing, and the
//   state records a staff user as the creator of the sheet they start.
// - Saves run one at a time (AutosavingSheet, which also keeps the rows, the copy last seen and
//   the row held for Undo): requests made during a save give one more save after it. A failed
//   save is reported (`refused`) and the next save tries the whole sheet again.
// - Before a save writes, a stored copy newer than the one the screen last saw (a sync, a
//   purchase row's delete taking its expense lines) is taken in: its lines replace the rows the
//   screen had stored, and the rows not stored yet stay. A newer copy is also taken in whenever
//   the expenses change while no save runs.
// - Removing a row saves the sheet without it; removing the last row deletes the sheet. Undo puts
//   the last removed row back (and the sheet live again). A refused removal puts the row back.
// - A row linked to a purchase row that is not among the saved purchase rows is marked as a
//   broken link; it is never removed for it.
//
// UI thread only. The coroutines check that the sheet still exists after every await.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "records/factory_expense.h"
#include "ui/expenses/expense_row.h"
#include "ui/kit/autosaving_sheet.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <variant>

class AppState;

// The expense sheet's rows, as the autosaving sheet keeps them.
struct ExpenseSheetShape {
  using Record = FactoryExpense;
  using Row = ExpenseRow;
  // A row's removal takes nothing else out of the store.
  using Removed = std::monostate;
  static constexpr QString Row::*key = &ExpenseRow::key;
  static constexpr bool Row::*expanded = &ExpenseRow::expanded;
};

class ExpenseSheet : public QObject {
  Q_OBJECT

public:
  struct Rights {
    bool create = false;
    bool remove = false;
  };

  // Opens the session's sheet (see ExpenseSheetRules::openingSheet); with the right to create, a
  // fresh empty row on top. `staffUserId` is empty for an owner's session.
  ExpenseSheet(AppState& state, Rights rights, QString staffUserId, QObject* parent = nullptr);

  const QList<ExpenseRowPtr>& rows() const { return sheet_.rows(); }
  ExpenseRowPtr row(const QString& key) const { return sheet_.row(key); }
  qsizetype indexOf(const QString& key) const { return sheet_.indexOf(key); }
  const FactoryExpense& sheet() const { return sheet_.record(); }
  Rights rights() const { return rights_; }
  bool isSaving() const { return sheet_.isSaving(); }
  bool holdsUndo() const { return sheet_.holdsRemoved(); }

  // A new empty row on top, every other row folded; a new sheet when no row is left.
  void addRow();
  // Asks for a save; a failure is reported through `saveFailed`, never thrown.
  Task<> save();
  // "Save Row" (a refusal reported, nothing changed; a failed save reported and the row left
  // unsaved) or "Edit"; true when it was done.
  Task<bool> toggleSaved(QString key);
  // Removes the row (holding it for Undo) and saves the sheet without it, or deletes the sheet
  // with its last row. True when the row is gone; a refusal puts it back and is reported.
  Task<bool> removeRow(QString key);
  // Puts the held row back where it was, the sheet live again, and saves.
  Task<> undo();

  void setExpanded(const QString& key, bool expanded);
  void togglePicker(const QString& key);
  void choosePickerParty(const QString& key, const QString& partyName);
  void link(const QString& key, const QString& purchaseId, const QString& product, const QString& lineId);
  void unlink(const QString& key);
  // A typed edit of the row's name or value (a negative value becomes 0), or a picked date.
  void editName(const QString& key, const QString& text);
  void editValue(const QString& key, const QString& text);
  void setDateTime(const QString& key, const DateTime& value);

  // False, with the refusal reported, while an unsaved row holds a name or a value.
  bool mayLeave();
  double total() const;

signals:
  // Rows came, went or moved, or a row changed its shape (saved, folded, linked, picker).
  void rowsChanged();
  // Only the row's texts changed (typing).
  void rowEdited(const QString& key);
  // A message for the user: a refusal, a failed save or delete.
  void refused(const QString& text);
  // A row was removed and can be undone.
  void rowRemoved();

private:
  Task<> saveBody();
  void spawnSave();
  // Takes in a stored copy newer than the one last seen; true when it did.
  bool takeInNewer();
  void markBrokenLinks();
  void startNewSheet();
  const FactoryExpense* heldSheet() const;

  AppState& state_;
  const Rights rights_;
  // The sheet is in the store (it was opened from it or saved once).
  bool stored_ = false;
  // One of the sheet's own writes runs: the change it announces is no news from elsewhere.
  bool writing_ = false;
  AutosavingSheet<ExpenseSheetShape> sheet_;
};
