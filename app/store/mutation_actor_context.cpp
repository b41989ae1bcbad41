#include "store/mutation_actor_context.h"

namespace {

std::optional<MutationActorContext>& slot() {
  static std::optional<MutationActorContext> current;
  return current;
}

}  // namespace

const std::optional<MutationActorContext>& MutationActorContext::current() { return slot(); }

void MutationActorContext::setCurrent(std::optional<MutationActorContext> actor) { slot() = std::move(actor); }

MutationActorScope::MutationActorScope(MutationActorContext actor) : previous_(slot()) { slot() = std::move(actor); }

MutationActorScope::~MutationActorScope() { slot() = std::move(previous_); }
