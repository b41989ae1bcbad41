#pragma once

// The item page's top: the back button and the title "Add Items", and under them the search field
// with its search icon and, while it holds a search, a clear button. Esc in the search clears it
// when it holds text; in an empty search Esc goes back as anywhere on the page.

#include <QWidget>

class QAction;
class QLineEdit;

class ItemTitleBar : public QWidget {
  Q_OBJECT

public:
  explicit ItemTitleBar(QWidget* parent = nullptr);

  QLineEdit* searchField() const { return search_; }

signals:
  void backClicked();
  // The search as matched (searchQuery) after every change of the field.
  void searchChanged(const QString& query);

private:
  QLineEdit* search_;
  QAction* clear_;
};
