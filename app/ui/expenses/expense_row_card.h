#pragma once

// One expense row as an editor card. Wide (from 600 pixels): a head line with the fold control,
// the title ("Row 2" until named) and "Value: …", the date and time, and the receipt, link and
// delete controls; unfolded, the name and value fields and the save button. Narrow: always open,
// the controls on the left, the fields, "Date/Time: …" and the save button on the right. Under
// either the link ("Linked to: …", or the broken link in red) and the purchase-link picker.
//
// The card writes every keystroke into its row through the sheet, so a rebind never loses what
// was typed; it sets a field's text only when the row holds another. The fields' boxes and their
// places on a wide and a narrow card are the row's field table's (expenseRowFields).

#include "ui/kit/editor_card.h"

#include <vector>

class ExpenseLinkPicker;
class ExpenseRowHost;
class MemoryTextField;
class NumberField;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
struct ExpenseRow;

class ExpenseRowCard : public EditorCard {
  Q_OBJECT

public:
  ExpenseRowCard(ExpenseRowHost& host, QWidget* parent = nullptr);

  void bind(const QModelIndex& index) override;
  bool hasUnsavedInput() const override;
  QString key() const { return key_; }

  QToolButton* foldButton() const { return fold_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  QPushButton* dateButton() const { return date_; }
  QToolButton* receiptButton() const { return receipt_; }
  QToolButton* linkButton() const { return link_; }
  QToolButton* deleteButton() const { return delete_; }
  MemoryTextField* nameField() const { return name_; }
  NumberField* valueField() const { return value_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* linkLabel() const { return linkLine_; }
  ExpenseLinkPicker* picker() const { return picker_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  // A part that grows later (the picker's list taking its entries) asks for a new layout: the
  // list is told the card's new height then.
  bool event(QEvent* event) override;

private:
  // The box of field `at` of the row's table, its editor wired to the row through the sheet.
  QWidget* makeEditor(std::size_t at);
  // Enter in field `at` moves on to the next typed field; in the last one it saves the row, as
  // the save button does.
  void enterPressedIn(std::size_t at);
  void showRow(const ExpenseRow& row);
  void arrange(bool wide);
  void showLink(const ExpenseRow& row);

  ExpenseRowHost& host_;
  QString key_;
  int position_ = 0;
  int arranged_ = -1;
  bool saved_ = false;
  QGridLayout* grid_;
  QToolButton* fold_;
  QLabel* title_;
  QLabel* subtitle_;
  QPushButton* date_;
  QToolButton* receipt_;
  QToolButton* link_;
  QToolButton* delete_;
  // The boxes of the table's typed fields, by the fields' places in the table (null: a field
  // without a box); among them the name and the value.
  std::vector<QWidget*> boxes_;
  MemoryTextField* name_ = nullptr;
  NumberField* value_ = nullptr;
  QPushButton* save_;
  QLabel* linkLine_;
  ExpenseLinkPicker* picker_;
};
