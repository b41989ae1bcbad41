/*
 * Decides how a business write runs: inside a write already under way, through the engine as a
 * command, or directly in a turn of its own. Where a staff rule applies, the turn is taken first,
 * the rule is asked under it, and the turn is then moved into the engine with whichever write came
 * out. The remaining methods are what local steps call: permission and ownership checks, decoding
 * of a snapshot, and the request to synchronise that ends a write.
 */
#include "state/write_frame.h"

#include "base/errors.h"

#include <QJsonDocument>
#include <QJsonParseError>

WriteFrame::WriteFrame(const StateSession& session, BusinessMutationEngine& engine, const SessionScope& scope,
                       SyncRequests& sync)
    : session_(session), engine_(engine), scope_(scope), sync_(sync) {}

// The arguments are taken by value because the coroutine may wait for its turn long after the
// caller's own variables are gone.
Task<> WriteFrame::submit(std::optional<WriteContext> within, EngineWrite write, StaffRule staffRule) {
  if (within) {
    co_await write.localStep(*within);
    co_return;
  }
  WriteTurn turn = co_await engine_.queue().acquire();
  // Under the turn, so the held record cannot change between the rule and the write.
  if (staffRule) {
    // The review replaces the write whole, with its type, payload, local step and room, so nothing
    // of the original change is applied.
    if (std::optional<EngineWrite> review = staffRule()) write = std::move(*review);
  }
  BusinessMutationCommand command = commandOf(std::move(write));
  co_await engine_.submitInTurn(std::move(turn), std::move(command));
}

// The owner is read when the command is made, which both callers here do after getting the turn,
// so it is the scope's owner at that time and not when the write was queued.
BusinessMutationCommand WriteFrame::commandOf(EngineWrite write) const {
  return BusinessMutationCommand{.type = std::move(write.commandType),
                                 .payload = std::move(write.payload),
                                 .touchedEntities = std::move(write.touchedEntities),
                                 .baseRevisions = {},
                                 .ownerUid = scope_.scopeOwnerUid,
                                 .apply = std::move(write.localStep),
                                 .room = write.room};
}

Task<> WriteFrame::direct(std::optional<WriteContext> within, LocalStep step, WriteRoom room) {
  if (within) {
    co_await step(*within);
    co_return;
  }
  co_await engine_.runDirect(std::move(step), room);
}

Task<> WriteFrame::directUnlessReview(std::optional<WriteContext> within, LocalStep step, StaffRule staffRule,
                                      WriteRoom room) {
  if (within) {
    co_await step(*within);
    co_return;
  }
  WriteTurn turn = co_await engine_.queue().acquire();
  // An absent rule counts as no review, so the step runs directly.
  std::optional<EngineWrite> review = staffRule ? staffRule() : std::nullopt;
  if (!review) {
    co_await engine_.runDirectInTurn(std::move(turn), std::move(step), room);
    co_return;
  }
  BusinessMutationCommand command = commandOf(std::move(*review));
  co_await engine_.submitInTurn(std::move(turn), std::move(command));
}

// Being signed in is checked before the key, so a signed-out user is told to authenticate and not
// that a permission is missing.
void WriteFrame::requirePermission(const QString& key) const {
  if (scope_.offlineMode) return;
  if (!session_.isAuthenticated()) throw StateError(QStringLiteral("Authentication required."));
  if (!session_.hasPermission(key)) throw StateError(QStringLiteral("Permission denied: ") + key);
}

EmployeeActionOutcome WriteFrame::outcomeFor(const OptionalText& createdByUserId) const {
  return decideEmployeeAction(session_.staffUserId(), session_.isStaffSession(), createdByUserId);
}

QString WriteFrame::staffUserIdOrEmpty() const { return session_.staffUserId().value_or(QString()); }

// Blank text counts as missing. "[]" parses but is no object, so it also gives
// ReviewSnapshotUnavailableException, while "{" fails to parse and gives the StateError.
QJsonObject WriteFrame::decodeSnapshotOrThrow(const std::optional<QString>& snapshotJson, const QString& kindLabel) {
  const QString text = snapshotJson ? snapshotJson->trimmed() : QString();
  if (text.isEmpty()) throw ReviewSnapshotUnavailableException(kindLabel);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError)
    throw StateError(QStringLiteral("FormatException: ") + error.errorString());
  if (!document.isObject()) throw ReviewSnapshotUnavailableException(kindLabel);
  return document.object();
}

void WriteFrame::requestCloudSync() {
  if (scope_.offlineMode) return;
  // An absent owner and one of spaces alone both become empty here, and no request is sent.
  const QString owner = session_.syncOwnerUid().value_or(QString()).trimmed();
  if (!owner.isEmpty()) sync_.requestSync(owner);
}
