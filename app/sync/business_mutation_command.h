#pragma once

#include "async/task.h"
#include "sync/ordered_json.h"
#include "sync/write_context.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A command's local step: the write itself, run with the context of the command.
using LocalStep = std::function<Task<>(WriteContext)>;

// One business write handed to the mutation engine; built by the business state and not changed
// afterwards.
struct BusinessMutationCommand {
  QString type{};                     // "sale.save", "party.delete" ...
  OrderedJsonObject payload{};        // the command's own data, keys in the operation's order
  QStringList touchedEntities{};      // entity keys: a kind, a colon and an id or a name
  OrderedJsonObject baseRevisions{};  // always empty
  std::optional<QString> ownerUid{};  // the owner scope the caller is bound to
  LocalStep apply{};
  // A command that removes a record (its type ends in ".delete") always may use the reserve.
  WriteRoom room = WriteRoom::ordinary;
};
