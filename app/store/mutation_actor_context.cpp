/*
 * Saves the store's current actor before setting the new one, so nested scopes unwind in reverse
 * order.
 */
#include "store/mutation_actor_context.h"

#include "store/store_core.h"

MutationActorScope::MutationActorScope(StoreCore& store, MutationActorContext actor)
    : store_(store), previous_(store.auditActor()) {
  store_.setAuditActor(std::move(actor));
}

MutationActorScope::~MutationActorScope() { store_.setAuditActor(std::move(previous_)); }
