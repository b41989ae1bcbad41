#pragma once

// The owner's review decisions on a page's painted cards: one decision per record at a time (its
// card's decision actions take no press meanwhile, other records stay free), and a refused
// decision shown as a snack bar in full. The page says how each decision maps onto its record's
// operations and refreshes its cards when `changed` is called.
//
//   co_await decisions_->run(id, confirmed ? state.deleteX(id) : state.restoreX(id));

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class SnackBarHost;

// The operations that decide one record's review.
struct ReviewOperations {
  std::function<Task<>()> remove;
  std::function<Task<>()> restore;
  std::function<Task<>()> revert;
};

// The operation a card's decision runs (ReviewCardActions): confirm deletes a pending delete and
// keeps a pending edit (restore); reject restores a pending delete and reverts a pending edit.
Task<> reviewDecision(const QString& action, int reviewStatus, const ReviewOperations& operations);

class ReviewDecisions : public QObject {
  Q_OBJECT

public:
  // `snackBars` must outlive the decisions; `changed` is called when a decision starts or ends.
  ReviewDecisions(SnackBarHost& snackBars, std::function<void()> changed, QObject* parent);

  bool isDeciding(const QString& id) const { return deciding_.contains(id); }
  // Runs `decision` for the record `id`, unless one runs for it already.
  Task<> run(QString id, Task<> decision);

private:
  SnackBarHost& snackBars_;
  std::function<void()> changed_;
  QSet<QString> deciding_;
};
