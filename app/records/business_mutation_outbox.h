#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// How far a stored business command has come. Stored as its index.
enum class BusinessMutationStatus { pending, synced, conflicted };

// "BusinessMutationStatus." followed by the value's name.
QString toString(BusinessMutationStatus status);

// The durable form of one business command, kept until the backend has accepted it.
struct BusinessMutationOutbox {
  // What a new row is made from (the required and optional arguments of a new command row).
  struct New {
    QString actorUid{};
    QString baseRevisionsJson{};
    QString commandType{};
    QString deviceId{};
    QString ownerUid{};
    QString touchedEntitiesJson{};
    QString errorMessage = QStringLiteral("");
    std::optional<DateTime> lastAttemptAt{};
    QString payloadJson = QStringLiteral("{}");
    BusinessMutationStatus status = BusinessMutationStatus::pending;
    std::optional<DateTime> syncedAt{};
  };

  std::int64_t id = kAutoIncrementId;
  QString commandUuid;
  QString ownerUid;
  QString actorUid;
  QString deviceId;
  QString commandType;
  QString payloadJson = QStringLiteral("{}");
  QString touchedEntitiesJson = QStringLiteral("[]");
  QString baseRevisionsJson = QStringLiteral("{}");
  BusinessMutationStatus status = BusinessMutationStatus::pending;
  QString errorMessage;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<DateTime> lastAttemptAt;
  std::optional<DateTime> syncedAt;

  // A blank row (as read from storage before its fields are filled).
  BusinessMutationOutbox() = default;
  // A new command row: a new command uuid, created and updated now (two clock readings).
  explicit BusinessMutationOutbox(const New& fields);

  bool isOpen() const { return status == BusinessMutationStatus::pending; }

  // The entity keys ("sale:<id>", …) the command touches; text that is not a JSON list of strings
  // touches nothing, and an element that is not a string is passed over.
  QStringList touchedEntities() const;

  // Replay order: created earlier first; equal times by command uuid in code-unit order.
  // Answers true when `a` comes before `b`.
  static bool fifoCompare(const BusinessMutationOutbox& a, const BusinessMutationOutbox& b);

  static const RecordSchema<BusinessMutationOutbox>& schema();
};
