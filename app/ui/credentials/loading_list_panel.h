#pragma once

// The body of a page whose list is loaded on request (credentials, devices): a progress line
// while loading, a centred message after a failure, otherwise the record list with its empty
// text. The list keeps its cards while a reload runs behind the progress line.

#include <QWidget>

class QLabel;
class QProgressBar;
class QStackedLayout;
class RecordListModel;
class RecordListPanel;

class LoadingListPanel : public QWidget {
  Q_OBJECT

public:
  // `model` must outlive the panel; `emptyText` shows when the list has no card.
  LoadingListPanel(RecordListModel& model, const QString& emptyText, QWidget* parent = nullptr);

  void showLoading();
  void showFailure(const QString& text);
  void showList();

  RecordListPanel* list() const { return list_; }
  // The message shown in place of the list (a failure or the empty text), else empty.
  QString message() const;

private:
  QStackedLayout* stack_;
  QProgressBar* progress_;
  QLabel* failure_;
  RecordListPanel* list_;
};
