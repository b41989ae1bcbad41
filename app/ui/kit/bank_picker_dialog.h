#pragma once

// The list dialog that picks a bank (or any one name from a fixed list): a search field over the
// list. Typing narrows the list (case-insensitive, anywhere in the name), Up and Down move the
// choice from the search field, Enter or a double click picks it, Esc cancels. It starts in the
// search field with the current name chosen. Show it through DialogPresenter::show(dialog) and
// read chosen() when it was accepted.

#include <QDialog>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStringListModel;

class BankPickerDialog : public QDialog {
  Q_OBJECT

public:
  BankPickerDialog(const QString& title, const QStringList& names, const QString& current, QWidget* parent = nullptr);

  // The name picked, or empty before a pick.
  QString chosen() const { return chosen_; }
  // The names the search leaves, in their order.
  QStringList shownNames() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void choose(int row);
  void pickCurrent();

  QLineEdit* search_;
  QListView* list_;
  QStringListModel* model_;
  QSortFilterProxyModel* proxy_;
  QString chosen_;
};
