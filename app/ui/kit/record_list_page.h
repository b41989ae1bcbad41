#pragma once

// A page that lists one kind of record (customers, parties, employees): the title bar with Back
// and the search in its row, the record list with its empty state, the add button in a row of
// its own under the list, and the busy veil. The page names its rows, what a card's action and
// the add button do, and how a typed search is matched; the list follows the session's rights
// and the page's busy state by itself, so the search, the current card and the scroll position
// stay.
//
// The page's own parts (figures above the list, more bodies beside it, more foot rows) go into
// column() and bodies() from its constructor; it calls model()->refresh() once they are made.

#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"

#include <QIcon>
#include <QList>

class PageTitleBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class RecordListPage : public Page {
  Q_OBJECT

public:
  // A button in the title bar's row, after the search.
  struct TitleAction {
    QString objectName;
    QIcon icon;
    QString tip;
  };
  struct Shape {
    QString title;
    QString searchHint;
    RecordListPanel::EmptyTexts emptyTexts;
    // What a screen reader calls the list.
    QString listName;
    QString addIcon;
    QString addLabel;
    QString addObjectName;
    QList<TitleAction> titleActions{};
    // The list shares its place with other bodies (bodies()), one shown at a time.
    bool stacked = false;
  };

  PageTitleBar* titleBar() const { return titleBar_; }
  RecordListPanel* recordList() const { return list_; }
  RecordListModel* model() const { return model_; }
  QPushButton* addButton() const { return add_; }

signals:
  void closeRequested();

protected:
  RecordListPage(PageServices services, const Shape& shape, QWidget* parent);

  // The records listed, as the model takes them.
  virtual RecordListModel::Rows rows() const = 0;
  // A card's action (its name) was pressed on the record `id`.
  virtual void act(const QString& id, const QString& action) = 0;
  virtual Task<> addRecord() = 0;
  // The search field's text changed.
  virtual void search(const QString& text) = 0;
  // The controls that follow the rights and the busy state (the add button, the title).
  virtual void refreshControls() = 0;
  // The session's rights or the busy state moved: the controls, and the cards, which carry both.
  virtual void refreshRights();

  QVBoxLayout* column() const { return column_; }
  // The stack the list stands in (a stacked shape only).
  QStackedWidget* bodies() const { return bodies_; }
  // The title bar's button named `objectName` (one of the shape's titleActions).
  QToolButton* titleAction(const QString& objectName) const;

  PageServices s_;

private:
  RecordListModel* model_;
  QVBoxLayout* column_;
  PageTitleBar* titleBar_;
  QStackedWidget* bodies_ = nullptr;
  RecordListPanel* list_;
  QPushButton* add_;
};
