#pragma once

// The home page's recent activity: every purchase line, sale line and payment, newest first,
// grouped under day headings, ten at a time with "See More" for ten more. It follows the parties
// counter (raised after every sale, purchase and payment write and every reload) and reads the
// business state's lists directly; it writes nothing. A session sees only the kinds of records it
// may view, and the list follows a change of its access.

#include <QList>
#include <QStringList>
#include <QWidget>

class ActivityLine;
class AppState;
class PermissionService;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

class RecentActivityWidget : public QWidget {
  Q_OBJECT

public:
  // `state` and `permissions` must outlive the widget.
  RecentActivityWidget(AppState& state, PermissionService& permissions, QWidget* parent = nullptr);

  void refresh();
  int visibleCount() const { return visibleCount_; }

  // What is shown, for a reader of the screen.
  QStringList sectionLabels() const;
  QList<const ActivityLine*> shownLines() const;
  QPushButton* seeMoreButton() const { return seeMore_; }
  QLabel* emptyText() const { return empty_; }

private:
  void showMore();

  AppState& state_;
  PermissionService& permissions_;
  int visibleCount_;
  QLabel* empty_;
  QFrame* card_;
  QVBoxLayout* rows_;
  QPushButton* seeMore_;
  // Widgets kept between refreshes and put back in order each time.
  QList<QLabel*> labelPool_;
  QList<ActivityLine*> linePool_;
};
