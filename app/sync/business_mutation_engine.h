#pragma once

// The business mutation engine: every business write that the business state hands over as a
// command becomes a durable outbox row (replayed to the backend later) and runs its local step
// with the acting user and device bound for the audit stamps.
//
// Writes run one at a time through the engine's write queue (business_write_queue.h):
// - submit / runDirect: an independent write (from a screen, a start-up step ...) waits its turn.
// - submitInTurn / runDirectInTurn: the caller already holds the turn (it checked something that
//   must not change before the write runs, such as the staff rule).
// - submitNested: a write called from inside a running write's local step runs only its local
//   step, with the running write's context: no turn, no row of its own, the same actor.
//
// A command's row and its local step's writes commit together (WriteContext::commit): a crash
// leaves both or neither. A command whose local step fails leaves a conflicted row holding the
// error's text, never replayed. A "sale.save" reuses the open row of the same sale while that row
// has never been sent, so only the latest save is sent; once sent (its last attempt stamped), a
// row's payload is never rewritten and a later save is a new command. When such a later save
// fails, the reused row keeps the last good save and the failure is recorded in a row of its own. No session secret is stored in a row: the staff
// token is added when the row is sent (outbox_payload.h).

#include "async/task.h"
#include "sync/business_mutation_command.h"
#include "sync/business_write_queue.h"
#include "sync/mutation_session.h"
#include "sync/write_context.h"

class LocalStorageService;
class DeviceIdentityService;
struct BusinessMutationOutbox;

class BusinessMutationEngine {
public:
  static inline const QString kSaleSave = QStringLiteral("sale.save");

  // Every argument must outlive the engine.
  BusinessMutationEngine(LocalStorageService& store, DeviceIdentityService& deviceIdentity,
                         const MutationSession& session, SyncRequests& sync);
  BusinessMutationEngine(const BusinessMutationEngine&) = delete;
  BusinessMutationEngine& operator=(const BusinessMutationEngine&) = delete;

  BusinessWriteQueue& queue() { return queue_; }

  // Waits for the turn, then runs the command as submitInTurn does.
  Task<> submit(BusinessMutationCommand command);
  // Runs the command within the caller's turn. With no owner scope (neither the command's owner
  // nor a sync owner) it only runs the local step. While another device holds the slot it throws
  // DeviceSlotRevokedException before anything is written. Otherwise the row and the local step's
  // writes are stored, and after success a sync of the session's owner is requested.
  Task<> submitInTurn(WriteTurn turn, BusinessMutationCommand command);
  // Runs only the command's local step, inside the running write `within`.
  static Task<> submitNested(WriteContext within, BusinessMutationCommand command);

  // A write without a command row (owner sales, settings, payroll ...): waits for the turn and runs
  // the step with a context that stamps no actor, and may use the store's reserve when `room` says
  // so. A signed-in device whose slot another device holds throws DeviceSlotRevokedException
  // before the step runs, as submitInTurn does.
  Task<> runDirect(LocalStep step, WriteRoom room = WriteRoom::ordinary);
  Task<> runDirectInTurn(WriteTurn turn, LocalStep step, WriteRoom room = WriteRoom::ordinary);

private:
  struct Prepared;
  Prepared prepareRow(const BusinessMutationCommand& command, const QString& scope);
  // A reused row that was sent (or settled) while the local step ran keeps what went out: the
  // save then becomes a command of its own.
  void renewIfSentMeanwhile(Prepared& prepared);
  void recordFailure(const Prepared& prepared, const WriteContext& context, const QString& message);
  // A write without a command row, that may use the store's reserve or not.
  WriteContext directContext(bool mayUseReserve);
  // Throws DeviceSlotRevokedException while another device holds the account's slot.
  void refuseWhileTheSlotIsHeldElsewhere() const;

  LocalStorageService& store_;
  DeviceIdentityService& deviceIdentity_;
  const MutationSession& session_;
  SyncRequests& sync_;
  BusinessWriteQueue queue_;
};
