#pragma once

// Local writes of one sync. Every write is made under the owner the sync was started for, even
// when the session bound another owner while the sync awaited the backend, and only while the
// sync is still current: once a reset of local data has raised the fence, the sync stops
// (SyncStopped) before it stores anything more.

#include "base/errors.h"
#include "store/local_storage_service.h"
#include "sync/sync_fence.h"

#include <cstdint>
#include <optional>

class SyncStopped : public StateError {
public:
  SyncStopped() : StateError(QStringLiteral("the local data was reset while the sync ran")) {}
};

class PinnedWriter {
public:
  // Takes the fence's generation now. Both arguments must outlive the writer.
  PinnedWriter(LocalStorageService& store, const SyncFence& fence, QString ownerUid)
      : store_(store), fence_(fence), generation_(fence.generation()), ownerUid_(std::move(ownerUid)) {}

  const QString& ownerUid() const { return ownerUid_; }
  LocalStorageService& store() const { return store_; }

  // Throws SyncStopped when the fence was raised since the sync started.
  void requireCurrent() const {
    if (!fence_.isCurrent(generation_)) throw SyncStopped();
  }

  // Runs `work` (synchronous store reads and writes) with the store bound to the sync's owner, then binds
  // back whatever owner was bound before.
  template <class F>
  decltype(auto) withOwner(F&& work) const {
    requireCurrent();
    const std::optional<QString> bound = store_.currentOwnerUid();
    store_.setScope(ownerUid_);
    struct Rebind {
      LocalStorageService& store;
      const std::optional<QString>& bound;
      ~Rebind() { store.setScope(bound); }
    } rebind{store_, bound};
    return work(store_);
  }

private:
  LocalStorageService& store_;
  const SyncFence& fence_;
  std::uint64_t generation_;
  QString ownerUid_;
};

// Whether the local store was written since the watch began: the sync's own saves, or a write
// made while it awaited the backend. The business state is read again from the store after a
// sync only then, since a reload costs as much as the shop is large.
class StoreChangeWatch {
public:
  // The store must outlive the watch.
  explicit StoreChangeWatch(LocalStorageService& store)
      : store_(store), writesAtStart_(store.database().writeTransactionCount()) {}

  bool storeChanged() const { return store_.database().writeTransactionCount() != writesAtStart_; }

private:
  LocalStorageService& store_;
  int writesAtStart_;
};
