#include "sync/business_mutation_engine.h"

#include "base/errors.h"
#include "records/business_mutation_outbox.h"
#include "store/device_identity_service.h"
#include "store/local_storage_service.h"
#include "sync/device_slot_revoked_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <exception>

namespace {

QString trimmedOrEmpty(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

// Whether the command may use the store's reserve: one that removes a record ("sale.delete",
// "inventory.item.delete" ...) or that its operation marks so (WriteRoom).
bool mayUseReserve(const BusinessMutationCommand& command) {
  return command.room == WriteRoom::reserve || command.type.endsWith(QLatin1String(".delete"));
}

QString jsonList(const QStringList& keys) {
  return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

// The first "sale:" key of a "sale.save" command: the sale whose open row it reuses.
QString saleKeyOf(const BusinessMutationCommand& command) {
  for (const QString& key : command.touchedEntities)
    if (key.startsWith(QStringLiteral("sale:"))) return key;
  return {};
}

QString textOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return errorText(e);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

struct BusinessMutationEngine::Prepared {
  BusinessMutationOutbox row;
  MutationActorContext actor;
  OrderedJsonObject commandPayload;
  bool reused = false;
  // The sale's entity key of a "sale.save"; empty for other commands.
  QString saleKey;

  // The command's payload followed by the engine's keys. The staff session's token is not among
  // them: a stored row holds no secret.
  QString storedPayload() const {
    OrderedJsonObject payload = commandPayload;
    payload.insert(QStringLiteral("command_uuid"), row.commandUuid);
    OrderedJsonObject actorEntry;
    actorEntry.insert(QStringLiteral("user_id"), actor.userId);
    actorEntry.insert(QStringLiteral("device_id"), actor.deviceId);
    actorEntry.insert(QStringLiteral("device_name"), actor.deviceName);
    payload.insert(QStringLiteral("actor"), actorEntry);
    OrderedJsonObject deviceEntry;
    deviceEntry.insert(QStringLiteral("id"), actor.deviceId);
    deviceEntry.insert(QStringLiteral("name"), actor.deviceName);
    payload.insert(QStringLiteral("device"), deviceEntry);
    return payload.toJson();
  }

  // A new row (a new command uuid) for the same command as `row`, holding this payload.
  void startNewRow() {
    const BusinessMutationOutbox old = row;
    row = BusinessMutationOutbox(BusinessMutationOutbox::New{.actorUid = old.actorUid,
                                                             .baseRevisionsJson = old.baseRevisionsJson,
                                                             .commandType = old.commandType,
                                                             .deviceId = old.deviceId,
                                                             .ownerUid = old.ownerUid,
                                                             .touchedEntitiesJson = old.touchedEntitiesJson});
    row.payloadJson = storedPayload();
  }
};

BusinessMutationEngine::BusinessMutationEngine(LocalStorageService& store, DeviceIdentityService& deviceIdentity,
                                               const MutationSession& session, SyncRequests& sync)
    : store_(store), deviceIdentity_(deviceIdentity), session_(session), sync_(sync) {}

Task<> BusinessMutationEngine::submit(BusinessMutationCommand command) {
  WriteTurn turn = co_await queue_.acquire();
  co_await submitInTurn(std::move(turn), std::move(command));
}

Task<> BusinessMutationEngine::submitNested(WriteContext within, BusinessMutationCommand command) {
  co_await command.apply(std::move(within));
}

Task<> BusinessMutationEngine::runDirect(LocalStep step, WriteRoom room) {
  WriteTurn turn = co_await queue_.acquire();
  co_await runDirectInTurn(std::move(turn), std::move(step), room);
}

Task<> BusinessMutationEngine::runDirectInTurn(WriteTurn turn, LocalStep step, WriteRoom room) {
  const WriteTurn held = std::move(turn);
  // A write without a command row is refused on a read-only device as a command is: its stock and
  // other rows would later be merged whole with those of the device holding the slot, newest
  // first, and one device's sale or purchase would lose its stock.
  if (!trimmedOrEmpty(session_.syncOwnerUid()).isEmpty()) refuseWhileTheSlotIsHeldElsewhere();
  co_await step(directContext(room == WriteRoom::reserve));
}

void BusinessMutationEngine::refuseWhileTheSlotIsHeldElsewhere() const {
  if (const std::optional<QString> revoked = session_.revokedDeviceSlot()) throw DeviceSlotRevokedException(*revoked);
}

WriteContext BusinessMutationEngine::directContext(bool mayUseReserve) {
  auto state = std::make_shared<WriteContext::State>();
  state->store = &store_;
  state->mayUseReserve = mayUseReserve;
  return WriteContext(std::move(state));
}

BusinessMutationEngine::Prepared BusinessMutationEngine::prepareRow(const BusinessMutationCommand& command,
                                                                    const QString& scope) {
  Prepared prepared;
  const std::optional<QString> staff = session_.staffUserId();
  const std::optional<QString> user = session_.signedInUserId();
  const QString actorId = staff ? *staff : user ? *user : scope;
  const DeviceIdentity device = deviceIdentity_.resolve();
  prepared.actor = {actorId, device.id, device.name};

  std::optional<BusinessMutationOutbox> open;
  if (command.type == kSaleSave) {
    const QString saleKey = saleKeyOf(command);
    prepared.saleKey = saleKey;
    if (!saleKey.isEmpty()) open = store_.loadOpenBusinessMutationForTouchedEntity(kSaleSave, saleKey);
    // A row that has gone out once keeps its payload: the backend may hold it already.
    if (open && open->lastAttemptAt) open.reset();
  }
  prepared.reused = open.has_value();
  const QString touched = jsonList(command.touchedEntities);
  const QString baseRevisions = command.baseRevisions.toJson();
  prepared.row = open ? std::move(*open)
                      : BusinessMutationOutbox(BusinessMutationOutbox::New{.actorUid = actorId,
                                                                           .baseRevisionsJson = baseRevisions,
                                                                           .commandType = command.type,
                                                                           .deviceId = device.id,
                                                                           .ownerUid = scope,
                                                                           .touchedEntitiesJson = touched});
  BusinessMutationOutbox& row = prepared.row;
  row.actorUid = actorId;
  row.deviceId = device.id;
  row.commandType = command.type;
  row.touchedEntitiesJson = touched;
  row.baseRevisionsJson = baseRevisions;

  prepared.commandPayload = command.payload;
  row.payloadJson = prepared.storedPayload();
  return prepared;
}

Task<> BusinessMutationEngine::submitInTurn(WriteTurn turn, BusinessMutationCommand command) {
  const WriteTurn held = std::move(turn);
  const QString syncOwner = trimmedOrEmpty(session_.syncOwnerUid());
  const QString commandOwner = trimmedOrEmpty(command.ownerUid);
  const QString scope = commandOwner.isEmpty() ? syncOwner : commandOwner;
  if (scope.isEmpty()) {
    co_await command.apply(directContext(mayUseReserve(command)));
    co_return;
  }
  refuseWhileTheSlotIsHeldElsewhere();
  store_.setScope(scope);
  auto prepared = std::make_shared<Prepared>(prepareRow(command, scope));

  auto state = std::make_shared<WriteContext::State>();
  state->store = &store_;
  state->actor = prepared->actor;
  state->commandUuid = prepared->row.commandUuid;
  state->mayUseReserve = mayUseReserve(command);
  // The state owns this function: it holds the state by address, not by a shared pointer.
  state->storeRowWithin = [this, prepared, held = state.get()] {
    renewIfSentMeanwhile(*prepared);
    held->commandUuid = prepared->row.commandUuid;
    BusinessMutationOutbox& row = prepared->row;
    row.status = BusinessMutationStatus::pending;
    row.errorMessage = QStringLiteral("");
    row.updatedAt = DateTime::now();
    store_.upsertBusinessMutation(row);
  };
  const WriteContext context(state);

  std::exception_ptr failure;
  {
    const MutationActorScope actorBound(store_, prepared->actor);
    try {
      co_await command.apply(context);
      if (!state->rowStored) context.commit([] {});
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    recordFailure(*prepared, context, textOf(failure));
    std::rethrow_exception(failure);
  }
  if (!syncOwner.isEmpty()) sync_.requestSync(syncOwner);
}

void BusinessMutationEngine::renewIfSentMeanwhile(Prepared& prepared) {
  if (!prepared.reused) return;
  const std::optional<BusinessMutationOutbox> stored =
      store_.loadOpenBusinessMutationForTouchedEntity(kSaleSave, prepared.saleKey);
  if (stored && stored->commandUuid == prepared.row.commandUuid && !stored->lastAttemptAt) return;
  prepared.startNewRow();
  prepared.reused = false;
}

void BusinessMutationEngine::recordFailure(const Prepared& prepared, const WriteContext& context,
                                           const QString& message) {
  Prepared failed = prepared;
  // A reused "sale.save" row whose new payload was rolled back still holds the last save that
  // succeeded: it stays open, and the failed save is recorded in a row of its own.
  if (prepared.reused && !context.state_->rowStored) failed.startNewRow();
  BusinessMutationOutbox& row = failed.row;
  const DateTime now = DateTime::now();
  row.status = BusinessMutationStatus::conflicted;
  row.errorMessage = message;
  row.updatedAt = now;
  row.lastAttemptAt = now;
  store_.upsertBusinessMutation(row);
}
