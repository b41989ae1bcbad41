#pragma once

// The owner's view of the review workflow: every held record a staff user asked to delete, or
// edited, that still awaits a decision, each with the actions that decide it. The list is built
// from the in-memory lists on every call and never stored; an entry is valid until a list changes,
// and an action run on a stale entry acts on the record with that key as it is then.
//
// The decisions are the record kinds' own operations, called with the record's key and every other
// argument at its default (deletes go through their commands). Each action first requires an owner
// or admin session: a staff user must not approve or undo a change, their own included. A failed
// action fails with the operation's error and the record keeps its review state.

#include "async/task.h"
#include "base/date_time.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class AppState;
class StateSession;

// One record awaiting a decision.
struct PendingReviewEntry {
  using Action = std::function<Task<>()>;

  // "Sale", "Party", "Customer", "Item", "Purchase", "Payment", "Expense" or "Customer payment".
  QString kind{};
  // The record's key within its kind.
  QString recordId{};
  // The line that names the record.
  QString title{};
  std::optional<QString> pendingByDeviceName{};
  std::optional<DateTime> pendingAt{};
  // 1 (pending delete) or 2 (pending edit).
  int reviewStatus = 0;
  // Approves the request: the delete, or the edit as it stands.
  Action onConfirm{};
  // Turns the request down: the record is restored (a pending edit keeps its edited values).
  Action onReject{};
  // Puts a pending edit back to its pre-edit values; none for a pending delete and for the kinds
  // that have no revert.
  std::optional<Action> onRevert{};
};

class PendingReviewList {
public:
  PendingReviewList(AppState& state, const StateSession& session) : state_(state), session_(session) {}

  // Sales, parties, customers, items, purchases, payments to parties, expense sheets and separate
  // customer payments, in this order, each in list order; deleted records and records under no
  // review are left out. A new list on every call.
  QList<PendingReviewEntry> allPendingReviews() const;
  // The number of entries of a new list.
  qsizetype pendingReviewCount() const { return allPendingReviews().size(); }

private:
  // The action that checks the session's right to decide, then runs `operation`.
  PendingReviewEntry::Action decision(std::function<Task<>()> operation) const;

  AppState& state_;
  const StateSession& session_;
};
