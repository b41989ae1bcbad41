/*
 * Keeps command rows by key and picks the open ones in memory. Listing loads the bound owner's
 * rows, drops the closed ones and sorts the rest, and the touched-entity look-up walks that same
 * list. The two marking methods go by uuid alone and rewrite the whole row, whatever its status
 * was.
 */
#include "store/outbox_store.h"

#include "records/business_mutation_outbox.h"
#include "store/store_core.h"

#include <algorithm>

OutboxStore::OutboxStore(StoreCore& core) : core_(core) {}

void OutboxStore::upsertBusinessMutation(BusinessMutationOutbox& row) {
  core_.database();
  // Changes the caller's row too, as it is taken by reference.
  BusinessMutationOutbox::schema().setOwner(row, core_.requireOwnerUid());
  core_.putByKey(row);
}

QList<BusinessMutationOutbox> OutboxStore::loadOpenBusinessMutations() {
  core_.database();
  QList<BusinessMutationOutbox> rows =
      core_.findAll<BusinessMutationOutbox>({Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid())});
  rows.removeIf([](const BusinessMutationOutbox& row) { return !row.isOpen(); });
  // Stable, so rows that compare equal keep the order they were read in.
  std::stable_sort(rows.begin(), rows.end(), &BusinessMutationOutbox::fifoCompare);
  return rows;
}

std::optional<BusinessMutationOutbox> OutboxStore::loadOpenBusinessMutationForTouchedEntity(const QString& commandType,
                                                                                            const QString& entityKey) {
  const QString type = commandType.trimmed();
  const QString key = entityKey.trimmed();
  if (type.isEmpty() || key.isEmpty()) return std::nullopt;
  // The list is already in replay order, so the first match is the earliest one.
  for (const auto& row : loadOpenBusinessMutations())
    if (row.commandType == type && row.touchedEntities().contains(key)) return row;
  return std::nullopt;
}

void OutboxStore::markBusinessMutationsSynced(const QList<QString>& commandUuids) {
  auto& db = core_.database();
  const DateTime now = DateTime::now();
  db.read([&] {
    QList<BusinessMutationOutbox> found;
    for (const QString& uuid : commandUuids) {
      auto row = core_.getByKey<BusinessMutationOutbox>(uuid);
      if (!row) continue;
      row->status = BusinessMutationStatus::synced;
      row->syncedAt = now;
      row->updatedAt = now;
      // Clears the message an earlier conflict may have left on the row.
      row->errorMessage = QStringLiteral("");
      found.push_back(std::move(*row));
    }
    // Rows are gathered first and put together; a uuid listed twice is collected twice with the
    // same stamped values.
    if (!found.isEmpty()) core_.putAllByKey(found);
  });
}

void OutboxStore::markBusinessMutationConflicted(const QString& commandUuid, const QString& message) {
  auto& db = core_.database();
  db.read([&] {
    auto row = core_.getByKey<BusinessMutationOutbox>(commandUuid);
    if (!row) return;
    const DateTime now = DateTime::now();
    row->status = BusinessMutationStatus::conflicted;
    row->lastAttemptAt = now;
    row->updatedAt = now;
    row->errorMessage = message;
    core_.putByKey(*row);
  });
}
