#pragma once

#include "records/audited_record.h"
#include "store/mutation_actor_context.h"

#include <optional>

// Stamps the audit fields of records changed on this device from the actor of the running
// business mutation. Without an actor nothing is stamped.
class RecordAuditStamper {
public:
  explicit RecordAuditStamper(std::optional<MutationActorContext> actor) : actor_(std::move(actor)) {}

  // `isNew`: no stored row has the record's key. A new record gets the actor as creator where
  // a creator field holds no value (an empty text is a value and stays); every stamped record
  // gets the actor as last updater.
  void stamp(AuditedRecord& record, bool isNew) const;

  template <class List>
  void stampAll(List& records, bool isNew) const {
    for (auto& record : records) stamp(record, isNew);
  }

private:
  std::optional<MutationActorContext> actor_;
};
