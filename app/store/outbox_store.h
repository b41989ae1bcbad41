#pragma once

#include <QList>
#include <QString>
#include <optional>

class StoreCore;
struct BusinessMutationOutbox;

// The stored side of the business mutation outbox: keeping command rows, listing the bound
// owner's open rows in replay order and marking rows synced or conflicted.
class OutboxStore {
public:
  explicit OutboxStore(StoreCore& core);

  // Stamps the bound owner and puts the row by command uuid (replacing a stored row whole).
  void upsertBusinessMutation(BusinessMutationOutbox& row);
  // The bound owner's open rows, oldest first (BusinessMutationOutbox::fifoCompare).
  QList<BusinessMutationOutbox> loadOpenBusinessMutations();
  // The first open row (replay order) of this command type whose touched entities include
  // exactly this entity key. Both arguments are trimmed; a blank one gives none without
  // reading anything.
  std::optional<BusinessMutationOutbox> loadOpenBusinessMutationForTouchedEntity(const QString& commandType,
                                                                                 const QString& entityKey);
  // Marks the rows with these uuids (of any owner) synced at one instant; uuids without a row
  // are skipped, and when none has a row nothing is written.
  void markBusinessMutationsSynced(const QList<QString>& commandUuids);
  // Marks the row with this uuid (of any owner) conflicted with the message; no row: nothing.
  void markBusinessMutationConflicted(const QString& commandUuid, const QString& message);

protected:
  StoreCore& core_;
};
