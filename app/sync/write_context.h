#pragma once

#include "store/mutation_actor_context.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StoreCore;

// The room a business write may take. What the user does to free or correct data (a delete, a
// review's rejection, a reset) may use the room the store keeps back below its size limit, so that
// a full store still lets it; every other write stops short of that room.
enum class WriteRoom { ordinary, reserve };

// The running business write, as its local step and every operation it calls see it. Only the
// holder of the write queue's turn makes one (BusinessMutationEngine), and it is passed down by
// value: an operation called with a context runs inside that write (nested), so it takes no turn,
// writes no command row of its own and skips the staff rule. Nesting is known from the context,
// never guessed from a global flag.
class WriteContext {
public:
  // The actor of the running command, stamped on records it writes; none in a direct write.
  const std::optional<MutationActorContext>& actor() const { return state_->actor; }
  // The outbox uuid of the running command ("" in a direct write); stock movements keep it.
  const QString& commandUuid() const { return state_->commandUuid; }
  bool isCommand() const { return !state_->commandUuid.isEmpty(); }

  // Runs `writes` as the write's one store transaction, together with the command's outbox row:
  // the record writes, stock batches, journal and the row commit together or not at all. Call it
  // once, after the awaits, and change the in-memory lists only after it returned. A nested
  // operation's commit inside it becomes a savepoint of the same transaction.
  template <class F>
  void commit(F&& writes) const;

  // How to take back a change of memory made inside a commit: run, newest first, when that commit
  // or one around it fails, so memory follows the store's rollback. Dropped once the outermost
  // commit has succeeded; outside any commit there is nothing that could roll back, and the call
  // does nothing. An operation thus keeps the few records it replaced, never a copy of a list.
  void undoOnFailure(std::function<void()> undo) const;

private:
  friend class BusinessMutationEngine;
  struct State {
    StoreCore* store = nullptr;
    std::optional<MutationActorContext> actor;
    QString commandUuid;
    // Stores the command's row inside the first commit; empty in a direct write.
    std::function<void()> storeRowWithin;
    bool rowStored = false;
    // A write of WriteRoom::reserve: its commit may use the room the store keeps back below its
    // size limit.
    bool mayUseReserve = false;
    // Commits running now, the outermost included, and the memory changes made inside them.
    int commitDepth = 0;
    std::vector<std::function<void()>> undo;
  };
  explicit WriteContext(std::shared_ptr<State> state) : state_(std::move(state)) {}
  void runCommit(const std::function<void()>& writes) const;

  std::shared_ptr<State> state_;
};

template <class F>
void WriteContext::commit(F&& writes) const {
  runCommit(std::function<void()>(std::forward<F>(writes)));
}
