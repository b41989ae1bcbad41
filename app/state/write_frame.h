#pragma once

// The frame every business write of the state shares.
//
// An operation that goes through the mutation engine:
//
//   Task<> PartyOperations::deleteParty(QString partyId, std::optional<WriteContext> within) {
//     EngineWrite write{.commandType = "party.delete", .payload = ..., .touchedEntities = {"party:" + partyId},
//                       .localStep = [this, partyId](WriteContext ctx) { return deleteLocal(ctx, partyId); }};
//     auto staffRule = [this, partyId]() -> std::optional<EngineWrite> { ... };
//     co_await frame.submit(std::move(within), std::move(write), std::move(staffRule));
//   }
//
// - Called from a screen (`within` none), the write waits for the write queue's turn; under that
//   turn the staff rule looks at the held record (a staff user may only change records that user
//   created; an update becomes a pending edit, a delete a review request), then the command goes to
//   the engine, which stores its outbox row with the local step's writes.
// - Called from inside another write's local step (`within` is that write's context), only the
//   local step runs, in the running write: no turn, no second row, no staff rule, the same actor.
// - The local step checks its permission (requirePermission), validates, stores everything in one
//   WriteContext::commit, changes the in-memory lists after the commit, raises its counters and
//   requests a synchronisation. An error before or inside the commit leaves store and memory as
//   they were.

#include "async/task.h"
#include "base/date_time.h"
#include "records/review_status.h"
#include "records/sale.h"
#include "state/session_scope.h"
#include "state/state_session.h"
#include "sync/business_mutation_engine.h"
#include "sync/mutation_session.h"
#include "sync/ordered_json.h"
#include "sync/write_context.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What an operation hands to the engine.
struct EngineWrite {
  QString commandType{};
  OrderedJsonObject payload{};
  QStringList touchedEntities{};
  LocalStep localStep{};
  WriteRoom room = WriteRoom::ordinary;
};

// The staff rule of an update or delete of a held record, run under the write's turn: none to go
// on with the write, a review request to send instead; throws ReviewOwnershipException.
using StaffRule = std::function<std::optional<EngineWrite>()>;

class WriteFrame {
public:
  // Every argument must outlive the frame.
  WriteFrame(const StateSession& session, BusinessMutationEngine& engine, const SessionScope& scope,
             SyncRequests& sync);

  // ---- Running writes ----

  // A write through the engine (see the top of this file).
  Task<> submit(std::optional<WriteContext> within, EngineWrite write, StaffRule staffRule = {});
  // A write without a command row: its local step runs in its own turn, or within `within` (in
  // the room of the running write).
  Task<> direct(std::optional<WriteContext> within, LocalStep step, WriteRoom room = WriteRoom::ordinary);
  // A direct write that the staff rule may turn into a review command: under the turn, a review
  // request from the rule goes to the engine instead of the step.
  Task<> directUnlessReview(std::optional<WriteContext> within, LocalStep step, StaffRule staffRule,
                            WriteRoom room = WriteRoom::ordinary);

  // ---- Checks of a local step ----

  // Passes in guest mode; else a StateError "Authentication required." or "Permission denied: "
  // followed by the key.
  void requirePermission(const QString& key) const;

  EmployeeActionOutcome outcomeFor(const OptionalText& createdByUserId) const;
  template <class R>
  EmployeeActionOutcome outcomeFor(const R& record) const {
    return outcomeFor(record.createdByUserId);
  }
  // False for an owner or guest session; true for a staff user's own record; throws
  // ReviewOwnershipException with the kind label for any other record in a staff session.
  template <class R>
  bool requireEmployeeOwnershipOrOwner(const R& record, const QString& kindLabel) const {
    switch (outcomeFor(record)) {
      case EmployeeActionOutcome::ownerImmediate:
        return false;
      case EmployeeActionOutcome::employeePending:
        return true;
      case EmployeeActionOutcome::employeeBlocked:
        break;
    }
    throw ReviewOwnershipException(kindLabel);
  }

  // ---- Review stamps ----

  // A staff user's edit of their own record: it becomes a pending edit (a record already pending
  // edit keeps its request's data).
  template <class R>
  void stampPendingEdit(R& record) const {
    stampPendingReview(record, staffUserIdOrEmpty(), DateTime::now(), ReviewStatus::pendingEdit);
  }

  // The review request that replaces a staff user's delete of their own record: its local step
  // marks the held record (found again by `findHeld` when it runs) pending delete, unless it is
  // deleted or already pending delete, stores it with `save` and raises `notify`.
  template <class R>
  EngineWrite pendingDeleteRequest(const QString& reviewCommandType, const QString& entityKey,
                                   std::function<R*()> findHeld, std::function<void(R&)> save,
                                   std::function<void()> notify) {
    OrderedJsonObject payload;
    payload.insert(QStringLiteral("action"), QStringLiteral("pendingDelete"));
    LocalStep step = [this, findHeld, save, notify](WriteContext context) {
      return markPendingDelete<R>(std::move(context), findHeld, save, notify);
    };
    // A delete, if one that waits for review: it may use the reserve as the owner's delete does.
    return EngineWrite{reviewCommandType, std::move(payload), QStringList{entityKey}, std::move(step),
                       WriteRoom::reserve};
  }

  // Ends a review (restore or revert, always without the engine): the held record leaves review
  // and is stored. A rejection of the change asked for, it may use the store's reserve.
  template <class R>
  Task<> restoreEntityPending(std::optional<WriteContext> within, std::function<R*()> findHeld,
                              std::function<void(R&)> save, std::function<void()> notify) {
    LocalStep step = [this, findHeld, save, notify](WriteContext context) {
      return clearReview<R>(std::move(context), findHeld, save, notify);
    };
    return direct(std::move(within), std::move(step), WriteRoom::reserve);
  }

  // The record as a review ends it: no review status, pending fields or pre-edit snapshot, updated
  // now. For operations that end a review inside a larger write.
  template <class R>
  static void leaveReview(R& record) {
    record.reviewStatus = 0;
    record.pendingByUserId.reset();
    record.pendingByDeviceName.reset();
    record.pendingAt.reset();
    record.preEditSnapshotJson.reset();
    record.updatedAt = DateTime::now();
  }

  // ---- Predicates for screens ----

  template <class R>
  bool canEmployeeModify(const R& record) const {
    return outcomeFor(record) != EmployeeActionOutcome::employeeBlocked;
  }
  template <class R>
  bool isOwnRecord(const R& record) const {
    return outcomeFor(record) == EmployeeActionOutcome::employeePending;
  }
  template <class R>
  static bool isPendingReviewRecord(const R& record) {
    return isPendingDelete(record.reviewStatus) || isPendingEdit(record.reviewStatus);
  }
  static bool isPendingEditRecord(const Sale& sale) { return isPendingEdit(sale.reviewStatus); }
  static bool isPendingDeleteRecord(const Sale& sale) { return isPendingDelete(sale.reviewStatus); }
  // New payments against a party or customer pending delete are refused.
  template <class R>
  static bool canTransactAgainst(const R& record) {
    return !isPendingDelete(record.reviewStatus);
  }

  // The pre-edit snapshot as a JSON object; ReviewSnapshotUnavailableException with the kind label
  // when it is missing, blank or not an object; a StateError when it is not JSON at all.
  static QJsonObject decodeSnapshotOrThrow(const std::optional<QString>& snapshotJson, const QString& kindLabel);

  // ---- Synchronisation ----

  // Starts a synchronisation of the session's owner without waiting (none in guest mode or without
  // a sync owner). The last step of every local business write.
  void requestCloudSync();

  // The staff user of a staff session; "" for an owner or guest.
  QString staffUserIdOrEmpty() const;
  BusinessMutationCommand commandOf(EngineWrite write) const;

private:
  template <class R>
  Task<> markPendingDelete(WriteContext context, std::function<R*()> findHeld, std::function<void(R&)> save,
                           std::function<void()> notify) {
    R* held = findHeld();
    if (!held || held->deleted || isPendingDelete(held->reviewStatus)) co_return;
    R marked = *held;
    stampPendingReview(marked, staffUserIdOrEmpty(), DateTime::now(), ReviewStatus::pendingDelete);
    context.commit([&] { save(marked); });
    *held = std::move(marked);
    notify();
    requestCloudSync();
  }

  template <class R>
  Task<> clearReview(WriteContext context, std::function<R*()> findHeld, std::function<void(R&)> save,
                     std::function<void()> notify) {
    R* held = findHeld();
    if (!held) co_return;
    R restored = *held;
    leaveReview(restored);
    context.commit([&] { save(restored); });
    *held = std::move(restored);
    notify();
    requestCloudSync();
  }

  const StateSession& session_;
  BusinessMutationEngine& engine_;
  const SessionScope& scope_;
  SyncRequests& sync_;
};
