#include "sync/outbox_replay.h"

#include "remote/backend_client.h"
#include "sync/business_mutation_engine.h"
#include "sync/command_rows.h"
#include "sync/function_answer.h"
#include "sync/outbox_payload.h"
#include "sync/push_refusal.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

QString textForm(const QString& uuid, const QString& status, const QString& reason) {
  return QStringLiteral("BusinessMutationReplayException(") + uuid + QStringLiteral(", ") + status +
         QStringLiteral(", ") + reason + QLatin1Char(')');
}

// A JSON text as the value it holds; text that is not JSON is sent as a string.
QJsonValue jsonOf(const QString& text) {
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (document.isObject()) return document.object();
  if (document.isArray()) return document.array();
  return text;
}

// A member's text when the member is there and not null.
std::optional<QString> memberText(const QJsonObject& answer, const QString& name) {
  const QJsonValue value = answer.value(name);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (value.isString()) return value.toString();
  if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (value.isDouble()) return QString::number(value.toDouble());
  const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
  return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QJsonObject paramsOf(const BusinessMutationOutbox& row, const std::optional<QString>& staffToken) {
  return QJsonObject{
      {QStringLiteral("p_uuid"), row.commandUuid},
      {QStringLiteral("p_owner"), row.ownerUid},
      {QStringLiteral("p_actor_user_id"), row.actorUid},
      {QStringLiteral("p_kind"), row.commandType},
      {QStringLiteral("p_payload"), jsonOf(payloadForSending(row.payloadJson, staffToken))},
      {QStringLiteral("p_base_revision"), jsonOf(row.baseRevisionsJson)},
  };
}

}  // namespace

BusinessMutationReplayException::BusinessMutationReplayException(QString commandUuid, QString status, QString reason,
                                                                 QStringList acceptedCommandUuids)
    : AppError(reason, textForm(commandUuid, status, reason)),
      commandUuid_(std::move(commandUuid)),
      status_(std::move(status)),
      reason_(std::move(reason)),
      accepted_(std::move(acceptedCommandUuids)) {}

Task<QStringList> pushBusinessMutations(BackendClient* client, QList<BusinessMutationOutbox> rows,
                                        std::optional<QString> staffToken) {
  QStringList accepted;
  std::sort(rows.begin(), rows.end(), BusinessMutationOutbox::fifoCompare);
  for (const BusinessMutationOutbox& row : rows) {
    QJsonValue answer;
    std::optional<QString> refusedRequest;
    try {
      answer = co_await client->rpc(QStringLiteral("apply_mutation"), paramsOf(row, staffToken));
    } catch (const std::exception& error) {
      // Only a definite refusal of the request settles the command; a failed attempt leaves it
      // pending for the next sync.
      if (!isBackendRefusal(error)) throw;
      refusedRequest = QString::fromUtf8(error.what());
    }
    if (refusedRequest)
      throw BusinessMutationReplayException(row.commandUuid, QStringLiteral("rejected"), *refusedRequest, accepted);
    if (answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true)) {
      accepted.append(row.commandUuid);
      continue;
    }
    if (!answer.isObject()) {
      throw BusinessMutationReplayException(row.commandUuid, QStringLiteral("rejected"),
                                            QStringLiteral("invalid response"), accepted);
    }
    const QJsonObject object = answer.toObject();
    const QString reason = memberText(object, QStringLiteral("reason")).value_or(QStringLiteral("unknown"));
    // A refused session says nothing about the command: it stays pending for a later sync.
    if (isSessionRefusal(reason)) throwRefusal(QStringLiteral("apply_mutation refused the session: ") + reason, reason);
    throw BusinessMutationReplayException(
        row.commandUuid, memberText(object, QStringLiteral("status")).value_or(QStringLiteral("rejected")), reason,
        accepted);
  }
  co_return accepted;
}

Task<> pushOpenBusinessMutations(PinnedWriter writer, BackendClient* client, ReplaySession session,
                                 QStringList* accepted, QList<SyncRowIssue>* refused) {
  if (session.readOnly) co_return;
  QList<BusinessMutationOutbox> open =
      writer.withOwner([&](LocalStorageService& store) { return store.loadOpenBusinessMutations(); });
  if (open.isEmpty()) co_return;
  if (!session.staff) {
    QList<QString> sales;
    QList<BusinessMutationOutbox> others;
    for (const BusinessMutationOutbox& row : open) {
      if (row.commandType == BusinessMutationEngine::kSaleSave) sales.append(row.commandUuid);
      else others.append(row);
    }
    if (!sales.isEmpty())
      writer.withOwner([&](LocalStorageService& store) { store.markBusinessMutationsSynced(sales); });
    open = std::move(others);
    if (open.isEmpty()) co_return;
  }
  // From here on each row's payload is what goes, and it stays so: a later edit of the same
  // record becomes a command of its own (business_mutation_engine.h), and a repeat of this one
  // sends the same payload, which the backend answers as a duplicate.
  writer.withOwner([&](LocalStorageService& store) {
    store.transaction([&] {
      const DateTime now = DateTime::now();
      for (BusinessMutationOutbox& row : open) {
        if (session.staff) row = withStaffCommandRow(std::move(row), store);
        row.lastAttemptAt = now;
        store.upsertBusinessMutation(row);
      }
    });
  });
  std::optional<BusinessMutationReplayException> refusal;
  // The call is made before the await: GCC 12 destroys a temporary argument of a coroutine call
  // inside a co_await expression twice, which frees the session's token under it.
  const std::optional<QString> token = session.staff ? session.staffToken : std::nullopt;
  Task<QStringList> sending = pushBusinessMutations(client, open, token);
  try {
    *accepted += co_await std::move(sending);
  } catch (const BusinessMutationReplayException& error) {
    refusal = error;
  }
  if (!refusal) co_return;
  *accepted += refusal->acceptedCommandUuids();
  const auto refusedRow = std::find_if(open.cbegin(), open.cend(), [&](const BusinessMutationOutbox& row) {
    return row.commandUuid == refusal->commandUuid();
  });
  refused->append({.table = refusedRow != open.cend() ? refusedRow->commandType : QString(),
                   .key = refusal->commandUuid(),
                   .reason = refusal->reason(),
                   .holdsCursor = false});
  writer.withOwner([&](LocalStorageService& store) {
    store.markBusinessMutationConflicted(refusal->commandUuid(), refusal->reason());
  });
}
