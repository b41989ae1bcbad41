#pragma once

// The list of live items under the search: one card per item (ItemCards) in a RecordListView over
// the page's RecordListModel and a RecordFilterProxy with the page's search, or a grey message
// when there is nothing to list ("No items added yet." without any live item, "No items found."
// when the search leaves none). No widget per item: the cards are painted.

#include <QStringList>
#include <QWidget>

class QLabel;
class RecordFilterProxy;
class RecordListModel;
class RecordListView;

class ItemList : public QWidget {
  Q_OBJECT

public:
  // `model` must outlive the list.
  explicit ItemList(RecordListModel& model, QWidget* parent = nullptr);

  // The search as matched (ItemPageRules::searchQuery).
  void setQuery(const QString& query);

  RecordListModel& model() const { return model_; }
  RecordFilterProxy* proxy() const { return proxy_; }
  RecordListView* view() const { return view_; }
  // The ids of the cards shown, top to bottom.
  QStringList shownIds() const;
  QString message() const;

private:
  void showMessageIfEmpty();

  RecordListModel& model_;
  RecordFilterProxy* proxy_;
  RecordListView* view_;
  QLabel* message_;
};
