#pragma once

// The purchase-link picker under an expense row, in two steps: the parties with saved purchase
// rows, then the chosen party's saved rows (a back entry first, the linked row ticked). Its
// heading carries "Unlink" while the row is linked. The entries are cards of one list (no widget
// per entry), pressed by mouse or keyboard; every press does something only with the right to
// create expenses.

#include "records/purchase.h"
#include "ui/expenses/expense_row.h"

#include <QWidget>

class QLabel;
class QPushButton;
class RecordListModel;
class RecordListView;

class ExpenseLinkPicker : public QWidget {
  Q_OBJECT

public:
  explicit ExpenseLinkPicker(QWidget* parent = nullptr);

  // Shows the step the row stands at, over the purchases now.
  void present(const ExpenseRow& row, const QList<Purchase>& purchases, bool editable);
  RecordListView* list() const { return view_; }
  RecordListModel* model() const { return model_; }
  QLabel* heading() const { return heading_; }
  QPushButton* unlinkButton() const { return unlink_; }
  // The text shown when the step lists nothing (empty while it lists something).
  QString emptyText() const;

signals:
  void partyChosen(const QString& partyName);
  void partyCleared();
  void purchaseRowChosen(const QString& purchaseId, const QString& product, const QString& lineId);
  void unlinkRequested();

private:
  void press(const QString& id);

  QLabel* heading_;
  QPushButton* unlink_;
  QLabel* empty_;
  RecordListModel* model_;
  RecordListView* view_;
  bool editable_ = false;
  // The step's entries by card id: a party's name, or a row's purchase, product and line.
  QHash<QString, QStringList> entries_;
};
