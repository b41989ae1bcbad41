#pragma once

// The replay of the open business commands on the backend: one call of "apply_mutation" per
// command, oldest first, stopping at the first refusal.

#include "async/task.h"
#include "base/errors.h"
#include "records/business_mutation_outbox.h"
#include "sync/pinned_writer.h"
#include "sync/push_refusal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class BackendClient;

// The backend refused a command: its answer was not ok, or it refused the request itself.
class BusinessMutationReplayException : public AppError {
public:
  BusinessMutationReplayException(QString commandUuid, QString status, QString reason,
                                  QStringList acceptedCommandUuids);

  const QString& commandUuid() const { return commandUuid_; }
  const QString& status() const { return status_; }
  const QString& reason() const { return reason_; }
  // The commands the same call had carried out before the refused one, in order.
  const QStringList& acceptedCommandUuids() const { return accepted_; }

private:
  QString commandUuid_;
  QString status_;
  QString reason_;
  QStringList accepted_;
};

// Sends `rows` in replay order and answers the uuids the backend accepted. The staff session's
// token, when given, is added to each payload as it is sent (it is never stored). Throws
// BusinessMutationReplayException at the first refusal; any other failure (no answer, an
// expired session, a server error) propagates unchanged, so that the rows stay pending.
Task<QStringList> pushBusinessMutations(BackendClient* client, QList<BusinessMutationOutbox> rows,
                                        std::optional<QString> staffToken);

// What a sync's replay works with.
// Not an aggregate on purpose: GCC 12 copies an aggregate argument of a coroutine into its frame
// without taking ownership, so a token held here would be freed twice.
struct ReplaySession {
  ReplaySession(bool staffSession, bool readOnlyDevice, std::optional<QString> token)
      : staff(staffSession), readOnly(readOnlyDevice), staffToken(std::move(token)) {}

  bool staff = false;
  bool readOnly = false;
  std::optional<QString> staffToken;
};

// Replays the writer's owner's open commands and appends the accepted uuids to `accepted`. An
// owner's sales are not replayed: they reach the backend through the sales table, so their
// commands are marked synced at once. A refused command is marked conflicted with the reason,
// appended to `refused` (table: the command's kind, key: its uuid) and ends the replay; later
// commands wait for the next sync. Every other failure propagates.
Task<> pushOpenBusinessMutations(PinnedWriter writer, BackendClient* client, ReplaySession session,
                                 QStringList* accepted, QList<SyncRowIssue>* refused);
