#pragma once

// The factory expense sheet: the session's running sheet (ExpenseSheet) as a list of editable
// rows (ExpenseRowCard, widgets only for the rows in view), wide from 600 pixels, under the
// title bar, with the total and "Add Row" at the bottom. Removing a row offers Undo for 4
// seconds. Leaving with an unsaved row that holds a name or a value is refused with "Please save
// or delete unsaved rows"; empty rows do not hold the user back. Back from the title bar also
// asks for a sync a moment later.

#include "ui/expenses/expense_row_host.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"

class EditorCardList;
class ExpenseRowCard;
class ExpenseSheet;
class PageTitleBar;
class QLabel;
class QPushButton;
class QStackedLayout;
class RecordListModel;

class ExpensePage : public Page, public ExpenseRowHost {
  Q_OBJECT

public:
  explicit ExpensePage(PageServices services, QWidget* parent = nullptr);

  Task<bool> maybeLeave() override;

  ExpenseSheet& sheet() override { return *sheet_; }
  AppState& state() override { return s_.state; }
  bool isWide() const override { return wide_; }
  bool mayDelete() const override;
  void shareRow(const QString& key) override;
  void pickDateTime(const QString& key) override;
  void deleteRow(const QString& key) override;
  void toggleSaved(const QString& key) override;
  // "Undo" of the last removal.
  void undo();

  PageTitleBar* titleBar() const { return titleBar_; }
  EditorCardList* list() const { return list_; }
  // The card of the row at `index` (0: top), when it is in view.
  ExpenseRowCard* cardAt(int index) const;
  QLabel* totalLabel() const { return total_; }
  QLabel* emptyLabel() const { return empty_; }
  QPushButton* addRowButton() const { return addRow_; }

signals:
  // Back was pressed and the sheet may be left.
  void closeRequested();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void refreshRows();
  void refreshTotal();
  Task<> toggleSavedFlow(QString key);
  // Where the keyboard goes once row `key` was saved or opened with Edit, when it was on that
  // row: into a row's name (the row itself after Edit, else a blank row waiting, opened),
  // else to Add Row, the next step of entering expenses; never left to fall back on the title
  // bar, where the next Space would leave the page.
  void focusAfterToggle(const QString& key);
  bool rowHoldsFocus(const QString& key) const;
  Task<> shareFlow(QString key);
  Task<> dateTimeFlow(QString key);
  Task<> deleteFlow(QString key);
  int estimatedHeight(int row) const;

  PageServices s_;
  ExpenseSheet* sheet_;
  bool wide_ = true;
  PageTitleBar* titleBar_;
  RecordListModel* model_;
  EditorCardList* list_;
  QStackedLayout* bodies_;
  QLabel* empty_;
  QLabel* total_;
  QPushButton* addRow_;
};
