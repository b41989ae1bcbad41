#pragma once

#include <QString>
#include <optional>

// Who performs the business mutation whose local step is running. The mutation engine sets
// the process-wide slot just before a command's local step and clears it right after, on
// success and failure alike (MutationActorScope); the audit stamper only reads it.
struct MutationActorContext {
  QString userId;
  QString deviceId;
  QString deviceName;

  // The running mutation's actor, or none outside a business mutation.
  static const std::optional<MutationActorContext>& current();
  static void setCurrent(std::optional<MutationActorContext> actor);
};

// Sets the actor for the lifetime of the scope and restores the previous value afterwards,
// also when the local step throws.
class MutationActorScope {
public:
  explicit MutationActorScope(MutationActorContext actor);
  ~MutationActorScope();
  MutationActorScope(const MutationActorScope&) = delete;
  MutationActorScope& operator=(const MutationActorScope&) = delete;

private:
  std::optional<MutationActorContext> previous_;
};
