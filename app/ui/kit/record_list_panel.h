#pragma once

// A page's record list with its empty state: the cards of a RecordListModel in a RecordListView,
// filtered by the page's search through a RecordFilterProxy, or a grey message in the list's
// place when nothing shows (one text while there are no records at all, another when the search
// leaves none). No widget per record: the cards are painted.
//
//   auto* list = new RecordListPanel(*model, {.noRecords = "No items added yet.", .noMatch = "No items found."}, this);
//   connect(titleBar, &PageTitleBar::searchChanged, list, [list](const QString& text) { list->setQuery(rule(text)); });

#include <QStringList>
#include <QWidget>

class QLabel;
class RecordFilterProxy;
class RecordListModel;
class RecordListView;

class RecordListPanel : public QWidget {
  Q_OBJECT

public:
  struct EmptyTexts {
    QString noRecords;
    QString noMatch;
    // A large icon above the no-records text (none: the text alone).
    QString noRecordsIcon{};
  };

  // `model` must outlive the panel.
  RecordListPanel(RecordListModel& model, EmptyTexts texts, QWidget* parent = nullptr);

  // The search as the page matches it (lower-cased, trimmed); empty shows every card.
  void setQuery(const QString& query);

  RecordListModel& model() const { return model_; }
  RecordFilterProxy* proxy() const { return proxy_; }
  RecordListView* view() const { return view_; }
  // The ids of the cards shown, top to bottom.
  QStringList shownIds() const;
  // The empty state's text while it shows, else empty.
  QString message() const;
  // The empty state's icon while it shows.
  QLabel* messageIcon() const { return icon_; }

private:
  void showMessageIfEmpty();

  RecordListModel& model_;
  EmptyTexts texts_;
  RecordFilterProxy* proxy_;
  RecordListView* view_;
  QWidget* empty_;
  QLabel* icon_;
  QLabel* message_;
};
