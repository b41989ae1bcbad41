/*
 * Holds business commands as durable rows, with their payload, touched entities and base revisions
 * kept as JSON text. A command row is built from a New and starts as pending unless told
 * otherwise. fifoCompare gives the order for replaying rows, and touchedEntities unpacks the
 * entity keys.
 */
#include "records/business_mutation_outbox.h"

#include "base/ids.h"

#include <QJsonArray>
#include <QJsonDocument>

QString toString(BusinessMutationStatus status) {
  switch (status) {
    case BusinessMutationStatus::pending:
      return QStringLiteral("BusinessMutationStatus.pending");
    case BusinessMutationStatus::synced:
      return QStringLiteral("BusinessMutationStatus.synced");
    case BusinessMutationStatus::conflicted:
      return QStringLiteral("BusinessMutationStatus.conflicted");
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new enumerator is not handled above.
  return QString();
}

// Values from `f` replace the member defaults, so touchedEntitiesJson and baseRevisionsJson must
// be filled by the caller: left unset they become null text, not "[]" and "{}".
BusinessMutationOutbox::BusinessMutationOutbox(const New& f)
    : commandUuid(newId()),
      ownerUid(f.ownerUid),
      actorUid(f.actorUid),
      deviceId(f.deviceId),
      commandType(f.commandType),
      payloadJson(f.payloadJson),
      touchedEntitiesJson(f.touchedEntitiesJson),
      baseRevisionsJson(f.baseRevisionsJson),
      status(f.status),
      errorMessage(f.errorMessage),
      createdAt(DateTime::now()),
      updatedAt(DateTime::now()),
      lastAttemptAt(f.lastAttemptAt),
      syncedAt(f.syncedAt) {}

QStringList BusinessMutationOutbox::touchedEntities() const {
  QStringList keys;
  // Invalid JSON gives a null document, whose array() is empty, so the loop simply does not run.
  // The text ["sale:1", 5] yields just "sale:1".
  const QJsonDocument document = QJsonDocument::fromJson(touchedEntitiesJson.toUtf8());
  for (const QJsonValue& key : document.array())
    if (key.isString()) keys.append(key.toString());
  return keys;
}

bool BusinessMutationOutbox::fifoCompare(const BusinessMutationOutbox& a, const BusinessMutationOutbox& b) {
  // The uuid decides only between equal times, which keeps the order the same on each run. A row
  // compared with itself gives false, as sorting requires.
  if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
  return a.commandUuid < b.commandUuid;  // QString compares UTF-16 code units
}

const RecordSchema<BusinessMutationOutbox>& BusinessMutationOutbox::schema() {
  using R = BusinessMutationOutbox;
  // The status is stored as its index, so reordering the enumerators would change the meaning of
  // saved rows, and enumCount must grow with a new one.
  static const auto s =
      RecordSchema<R>("BusinessMutationOutbox", CollectionKind::local)
          .id(&R::id)
          .key("commandUuid", &R::commandUuid, {.required = true})
          .owner("ownerUid", &R::ownerUid)
          .field("actorUid", &R::actorUid, {.indexed = true})
          .field("deviceId", &R::deviceId, {.indexed = true})
          .field("commandType", &R::commandType, {.indexed = true})
          .field("payloadJson", &R::payloadJson, {.readDefault = QStringLiteral("{}")})
          .field("touchedEntitiesJson", &R::touchedEntitiesJson, {.readDefault = QStringLiteral("[]")})
          .field("baseRevisionsJson", &R::baseRevisionsJson, {.readDefault = QStringLiteral("{}")})
          .field("status", &R::status, {.indexed = true, .enumCount = 3})
          .field("errorMessage", &R::errorMessage)
          .createdAt("createdAt", &R::createdAt, {.indexed = true})
          .updatedAt("updatedAt", &R::updatedAt)
          .field("lastAttemptAt", &R::lastAttemptAt)
          .field("syncedAt", &R::syncedAt)
          .computed("isOpen", [](const R& r) { return r.isOpen(); });
  return s;
}
