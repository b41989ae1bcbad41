#pragma once

// The owner's page of every staff request awaiting a decision: sales, parties, customers, items,
// purchases, payments, expense sheets and customer payments, grouped by kind under a heading with
// its count. Each card confirms, restores or reverts its record through the business state's own
// decisions; a staff session sees the pending badges and cannot decide.
//
// The page keeps no list of its own: it asks the state again whenever a decision ends or a list
// it shows changes, so a decided entry leaves and the title's count falls. A refused decision is
// shown in full as a snack bar and the entry stays.

// moc of Qt 6.4 cannot parse the standard <concepts> header that the coroutine code pulls in;
// it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "ui/access/review_card_parts.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"

class PageTitleBar;
class RecordListPanel;
class ReviewDecisions;

class PendingApprovalsPage : public Page {
  Q_OBJECT

public:
  using Services = PageServices;

  explicit PendingApprovalsPage(Services services, QWidget* parent = nullptr);

  // Runs the card action `action` (ReviewCardActions) of the entry listed as `id`.
  Task<> decide(QString id, QString action);

  PageTitleBar* titleBar() const { return titleBar_; }
  RecordListPanel* list() const { return list_; }

signals:
  void closeRequested();

private:
  RecordListModel::Rows rows() const;
  void refresh();

  Services s_;
  const ReviewCardIcons icons_;
  ReviewDecisions* decisions_;
  RecordListModel* model_;
  PageTitleBar* titleBar_;
  RecordListPanel* list_;
};
