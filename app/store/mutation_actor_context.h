#pragma once

#include <QString>
#include <optional>

class StoreCore;

// Who performs a business mutation: the user, and the device it runs on. The store's local-edit
// writes stamp their audit fields from it (RecordAuditStamper).
struct MutationActorContext {
  QString userId;
  QString deviceId;
  QString deviceName;
};

// Makes `actor` the one the store stamps for the lifetime of the scope and restores the previous
// actor afterwards, also when the work in between throws. The business write queue lets one
// write run at a time, so the actor bound by the running write is never seen by another one.
class MutationActorScope {
public:
  MutationActorScope(StoreCore& store, MutationActorContext actor);
  ~MutationActorScope();
  MutationActorScope(const MutationActorScope&) = delete;
  MutationActorScope& operator=(const MutationActorScope&) = delete;

private:
  StoreCore& store_;
  std::optional<MutationActorContext> previous_;
};
